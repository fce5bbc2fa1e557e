// What the Wine game-play test cannot see from X: the WinINet URL cache of the prefix and the
// controls of the cache-clearing dialog. One command per run, UTF-8 lines on stdout:
//   seed    puts known entries into the cache (three small ones, one too large for a
//           4096-byte record, two cookies) and prints "seeded <ordinary> <cookie>"
//   cache   one line per cache entry: cookie|ordinary<TAB>address (cut at 80 characters)
//   dialog  the visible top-level window with an edit box and a list box, once the dialog is
//           up: "window<TAB>enabled<TAB>x,y,w,h<TAB>title", then for each child
//           "class<TAB>enabled<TAB>checked<TAB>x,y,w,h<TAB>text<TAB>focused" and, for a list box,
//           "item<TAB>text<TAB>row height" per line; x,y,w,h are screen pixels
#include <windows.h>

#include <wininet.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/wine/backend/SeedUrlCache.h"

namespace {

std::string Utf8(const std::wstring& text) {
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(std::size_t(size > 0 ? size : 0), '\0');
  if (size > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), out.data(), size, nullptr,
                        nullptr);
  return out;
}

// WM_GETTEXT rather than GetWindowTextW, which gives another process's edit box no text.
std::wstring Text(HWND window) {
  wchar_t text[512] = L"";
  SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                      2000, nullptr);
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[128] = L"";
  GetClassNameW(window, name, 128);
  return name;
}

int Seed() {
  const smoke::SeededCache seeded = smoke::SeedUrlCache();
  if (!seeded.error.empty()) {
    std::printf("seeding failed: %s\n", seeded.error.c_str());
    return 1;
  }
  std::printf("seeded %zu %s\n", seeded.ordinary.size(), seeded.cookie.c_str());
  return 0;
}

// Its own enumeration, not the client's: the buffer grows to whatever size the cache asks for.
int ListCache() {
  std::vector<char> buffer(4096);
  HANDLE find = nullptr;
  for (;;) {
    DWORD size = DWORD(buffer.size());
    auto* entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data());
    entry->dwStructSize = sizeof *entry;
    const bool ok = find ? FindNextUrlCacheEntryA(find, entry, &size) != FALSE
                         : (find = FindFirstUrlCacheEntryA(nullptr, entry, &size)) != nullptr;
    if (ok) {
      const bool cookie = (entry->CacheEntryType & COOKIE_CACHE_ENTRY) != 0;
      std::printf("%s\t%.80s\n", cookie ? "cookie" : "ordinary", entry->lpszSourceUrlName);
      continue;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_INSUFFICIENT_BUFFER && size > buffer.size()) {
      buffer.resize(size);
      continue;
    }
    if (error != ERROR_NO_MORE_ITEMS) std::printf("error\t%lu\n", error);
    break;
  }
  if (find) FindCloseUrlCache(find);
  return 0;
}

struct DialogSearch {
  HWND found = nullptr;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM param) {
  if (!IsWindowVisible(window)) return TRUE;
  if (FindWindowExW(window, nullptr, L"EDIT", nullptr) &&
      FindWindowExW(window, nullptr, L"LISTBOX", nullptr)) {
    reinterpret_cast<DialogSearch*>(param)->found = window;
    return FALSE;
  }
  return TRUE;
}

std::string Bounds(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right - r.left) + "," + std::to_string(r.bottom - r.top);
}

// The keyboard focus of the thread that owns window (another process's: GetFocus cannot tell).
HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus
                                                                            : nullptr;
}

BOOL CALLBACK PrintChild(HWND child, LPARAM focus) {
  const std::wstring name = ClassOf(child);
  const bool button = _wcsicmp(name.c_str(), L"BUTTON") == 0;
  const LRESULT checked = button ? SendMessageW(child, BM_GETCHECK, 0, 0) : 0;
  std::printf("%s\t%d\t%d\t%s\t%s\t%d\n", Utf8(name).c_str(), IsWindowEnabled(child) ? 1 : 0,
              int(checked), Bounds(child).c_str(), Utf8(Text(child)).c_str(),
              reinterpret_cast<HWND>(focus) == child ? 1 : 0);
  if (_wcsicmp(name.c_str(), L"LISTBOX") == 0) {
    const LRESULT count = SendMessageW(child, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      std::wstring line(std::size_t(SendMessageW(child, LB_GETTEXTLEN, WPARAM(i), 0)) + 1, L'\0');
      SendMessageW(child, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(line.data()));
      line.resize(std::wcslen(line.c_str()));
      std::printf("item\t%s\t%d\n", Utf8(line).c_str(),
                  int(SendMessageW(child, LB_GETITEMHEIGHT, WPARAM(i), 0)));
    }
  }
  return TRUE;
}

int Dialog() {
  DialogSearch search;
  EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return 1;
  std::printf("window\t%d\t%s\t%s\n", IsWindowEnabled(search.found) ? 1 : 0,
              Bounds(search.found).c_str(), Utf8(Text(search.found)).c_str());
  EnumChildWindows(search.found, PrintChild, reinterpret_cast<LPARAM>(FocusOf(search.found)));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "seed") return Seed();
  if (command == "cache") return ListCache();
  if (command == "dialog") return Dialog();
  std::fprintf(stderr, "usage: GamePlayProbe seed|cache|dialog\n");
  return 2;
}
