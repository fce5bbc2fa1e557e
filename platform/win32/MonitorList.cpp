#include "platform/win32/MonitorList.h"

#include "platform/win32/Density.h"
#include "platform/win32/Win32.h"

namespace ui::win32 {
namespace {

// GetDpiForMonitor (Windows 8.1 on), looked up at run time; the system's density without it.
int MonitorPixelsPerInch(HMONITOR monitor) {
  using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const auto getDpi = [] {
    HMODULE shcore = LoadLibraryW(L"shcore.dll");
    return shcore ? reinterpret_cast<GetDpiForMonitorFn>(
                        reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                  : nullptr;
  }();
  UINT x = 0, y = 0;
  if (getDpi && SUCCEEDED(getDpi(monitor, 0 /* MDT_EFFECTIVE_DPI */, &x, &y)) && x > 0)
    return int(x);
  return SystemPixelsPerInch();
}

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info)) return TRUE;
  auto& monitors = *reinterpret_cast<std::vector<MonitorArea>*>(list);
  const RECT& w = info.rcWork;
  const MonitorArea area{{w.left, w.top, w.right, w.bottom}, MonitorPixelsPerInch(monitor)};
  if (info.dwFlags & MONITORINFOF_PRIMARY)
    monitors.insert(monitors.begin(), area);
  else
    monitors.push_back(area);
  return TRUE;
}

}  // namespace

std::vector<MonitorArea> MonitorList() {
  std::vector<MonitorArea> monitors;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

}  // namespace ui::win32
