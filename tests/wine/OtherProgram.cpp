// Another program on the Wine desktop, for the boss-key test: a window titled "other-program"
// that appends every key it gets to a log, as "key <virtual key in hex>" with "+ctrl" and
// "+alt" when those were held, so the test sees which keys reached it and which a client took
// from the whole desktop. With "hold" it first takes Ctrl+Alt+Q itself (printing "held" or
// "not held"), as a program that had the key before the client would.
//   OtherProgram LOG [hold]
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

FILE* keyLog = nullptr;

LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      // Modifiers alone are not what a test presses.
      if (wParam == VK_CONTROL || wParam == VK_MENU || wParam == VK_SHIFT) return 0;
      std::fprintf(keyLog, "key %02X%s%s\n", unsigned(wParam),
                   GetKeyState(VK_CONTROL) < 0 ? "+ctrl" : "",
                   GetKeyState(VK_MENU) < 0 ? "+alt" : "");
      std::fflush(keyLog);
      return 0;
    }
    case WM_HOTKEY:
      std::fprintf(keyLog, "hotkey\n");
      std::fflush(keyLog);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, msg, wParam, lParam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: OtherProgram LOG [hold]\n");
    return 2;
  }
  keyLog = std::fopen(argv[1], "a");
  if (!keyLog) return 1;
  WNDCLASSW wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"OtherProgram";
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, L"OtherProgram", L"other-program", WS_OVERLAPPEDWINDOW, 0, 0,
                                300, 120, nullptr, nullptr, wc.hInstance, nullptr);
  if (argc > 2 && std::string(argv[2]) == "hold") {
    const bool held = RegisterHotKey(window, 1, MOD_CONTROL | MOD_ALT, 'Q');
    std::printf("%s\n", held ? "held" : "not held");
    std::fflush(stdout);
  }
  ShowWindow(window, SW_SHOW);
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return 0;
}
