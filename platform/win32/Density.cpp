#include "platform/win32/Density.h"

namespace ui::win32 {

namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetDpiForSystemFn = UINT(WINAPI*)();
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

template <class Fn>
Fn User32Function(const char* name) {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  // The cast between function pointer types is how a looked-up function is called.
  return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
                : nullptr;
}

struct DensityFunctions {
  GetDpiForWindowFn forWindow = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
  GetDpiForSystemFn forSystem = User32Function<GetDpiForSystemFn>("GetDpiForSystem");
  AdjustWindowRectExForDpiFn adjust =
      User32Function<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
};

const DensityFunctions& Functions() {
  static const DensityFunctions functions;
  return functions;
}

}  // namespace

int SystemPixelsPerInch() {
  if (Functions().forSystem)
    if (const UINT dpi = Functions().forSystem()) return int(dpi);
  int dpi = 96;
  if (const HDC screen = GetDC(nullptr)) {
    dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
  }
  return dpi > 0 ? dpi : 96;
}

int WindowPixelsPerInch(HWND hwnd) {
  if (hwnd && Functions().forWindow)
    if (const UINT dpi = Functions().forWindow(hwnd)) return int(dpi);
  return SystemPixelsPerInch();
}

TSize FrameSizeAt(DWORD style, DWORD exStyle, int pixelsPerInch) {
  RECT frame{0, 0, 0, 0};
  if (Functions().adjust)
    Functions().adjust(&frame, style, FALSE, exStyle, UINT(pixelsPerInch));
  else
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

}  // namespace ui::win32
