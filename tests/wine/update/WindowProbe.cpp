// What the update stall test asks of a window from inside Wine, found by its exact title (the
// widest visible top-level window so titled, as the launcher is wider than its boxes):
//   WindowProbe answers TITLE   exit 0 when it handles a message within a second
//   WindowProbe close TITLE     posts WM_CLOSE, as the taskbar or the session's end does even
//                               to a window disabled behind a dialog; exit 0 when posted
// Exit 2: no such window.
#include <windows.h>

#include <cstring>
#include <string>

namespace {

struct Search {
  std::wstring title;
  HWND found = nullptr;
  LONG width = -1;
};

BOOL CALLBACK Consider(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  wchar_t text[256] = L"";
  GetWindowTextW(window, text, 256);
  RECT r{};
  if (IsWindowVisible(window) && search->title == text && GetWindowRect(window, &r) &&
      r.right - r.left > search->width) {
    search->found = window;
    search->width = r.right - r.left;
  }
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 1;
  Search search;
  search.title = argv[2];
  EnumWindows(Consider, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return 2;
  if (std::wcscmp(argv[1], L"close") == 0)
    return PostMessageW(search.found, WM_CLOSE, 0, 0) ? 0 : 1;
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(search.found, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) ? 0 : 1;
}
