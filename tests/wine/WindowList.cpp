// Lists the top-level windows of the desktop it runs on, one line each, for the Wine tests:
//   class<TAB>title<TAB>visible<TAB>appwindow<TAB>owner<TAB>left,top,width,height
// visible and appwindow are 0 or 1; owner is the owner's title, or "-" for none. What the
// window system itself knows: the X side of Wine without a window manager does not show it.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string out(std::size_t(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  out.resize(std::size_t(size) - 1);
  return out;
}

std::string Title(HWND window) {
  wchar_t text[256] = L"";
  GetWindowTextW(window, text, 256);
  return Utf8(text);
}

BOOL CALLBACK Print(HWND window, LPARAM) {
  wchar_t className[256] = L"";
  GetClassNameW(window, className, 256);
  const LONG_PTR ex = GetWindowLongPtrW(window, GWL_EXSTYLE);
  const HWND owner = GetWindow(window, GW_OWNER);
  RECT r{};
  GetWindowRect(window, &r);
  std::printf("%s\t%s\t%d\t%d\t%s\t%ld,%ld,%ld,%ld\n", Utf8(className).c_str(),
              Title(window).c_str(), IsWindowVisible(window) ? 1 : 0,
              (ex & WS_EX_APPWINDOW) ? 1 : 0, owner ? Title(owner).c_str() : "-", r.left, r.top,
              r.right - r.left, r.bottom - r.top);
  return TRUE;
}

}  // namespace

int main() {
  EnumWindows(Print, 0);
  return 0;
}
