// What the display-scale test reads from inside Wine, in physical pixels: it declares itself
// per-monitor aware before it asks, so Wine does not scale its answers to 96 dpi for it.
//   dpi            the system's pixels per inch
//   client <title> the visible top-level window titled <title>: "x,y,w,h" of its client area
//                  in screen pixels, then a tab and "x,y,w,h" of the whole window
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Loaded at run time: older systems lack the per-monitor call.
void BecomeDpiAware() {
  using SetContext = BOOL(WINAPI*)(HANDLE);
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  // Through void*: the procedure's real type is not FARPROC's.
  const auto setContext = reinterpret_cast<SetContext>(
      reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 is the handle value -4.
  if (setContext && setContext(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)))) return;
  SetProcessDPIAware();
}

int SystemDpi() {
  const HDC screen = GetDC(nullptr);
  std::printf("%d\n", GetDeviceCaps(screen, LOGPIXELSX));
  ReleaseDC(nullptr, screen);
  return 0;
}

std::string Rect(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right - r.left) + "," + std::to_string(r.bottom - r.top);
}

int Client(const wchar_t* title) {
  const HWND window = FindWindowW(nullptr, title);
  if (!window || !IsWindowVisible(window)) return 1;
  RECT client{};
  GetClientRect(window, &client);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  RECT whole{};
  GetWindowRect(window, &whole);
  std::printf("%s\t%s\n", Rect(client).c_str(), Rect(whole).c_str());
  return 0;
}

}  // namespace

// Wide arguments: a title in Chinese does not pass through the ANSI code page.
int wmain(int argc, wchar_t** argv) {
  BecomeDpiAware();
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"dpi") return SystemDpi();
  if (command == L"client" && argc > 2) return Client(argv[2]);
  std::fprintf(stderr, "usage: DisplayProbe dpi|client <title>\n");
  return 2;
}
