/*
 * Commits a fixed set of entries straight into the WinINet cache, without any request to the
 * addresses they name. SeedUrlCache has Commit create, fill and register one local file per entry
 * and stops at the first failure, whose text goes into the result's error. An address is added to
 * the result only after its commit worked, so a partial result lists just what is really there.
 */
#include "tests/wine/backend/SeedUrlCache.h"

#include <windows.h>

#include <wininet.h>

namespace smoke {

namespace {

std::string Utf8(const std::wstring& w) {
  std::string out;
  for (wchar_t c : w) out += char(c);  // the seeded addresses are ASCII
  return out;
}

std::string Failure(const char* step, const std::wstring& url) {
  return std::string(step) + " failed for " + Utf8(url).substr(0, 60) + ": error " +
         std::to_string(GetLastError());
}

// A cache entry with a small local file, as the browser makes them.
std::string Commit(const std::wstring& url, DWORD type, const std::wstring& header) {
  // Filled by CreateUrlCacheEntryW with the path of the local file; the same path must be written
  // and then committed.
  wchar_t file[MAX_PATH] = {};
  if (!CreateUrlCacheEntryW(url.c_str(), 0, L"txt", file, 0))
    return Failure("CreateUrlCacheEntryW", url);
  const HANDLE h =
      CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Failure("CreateFileW", url);
  DWORD written = 0;
  WriteFile(h, "smoke", 5, &written, nullptr);
  // The file was opened without sharing, so it is closed before WinINet is asked to take it over.
  CloseHandle(h);
  const FILETIME never{};
  // The commit call wants a pointer to non-const text, hence the copy. Its length is given in
  // characters without the terminator.
  std::wstring headerCopy = header;
  if (!CommitUrlCacheEntryW(url.c_str(), file, never, never, type,
                            headerCopy.empty() ? nullptr : headerCopy.data(),
                            DWORD(headerCopy.size()), L"txt", nullptr))
    return Failure("CommitUrlCacheEntryW", url);
  return {};
}

}  // namespace

SeededCache SeedUrlCache() {
  SeededCache seeded;
  const std::wstring base = L"http://127.0.0.1:9/smoke/";
  for (const wchar_t* name : {L"page.html", L"style.css", L"game.swf"}) {
    const std::wstring url = base + name;
    seeded.error = Commit(url, NORMAL_CACHE_ENTRY, L"");
    if (!seeded.error.empty()) return seeded;
    seeded.ordinary.push_back(Utf8(url));
  }
  // Both the address and the header info make this entry's record far larger than 4096 bytes.
  const std::wstring longUrl = base + L"long?" + std::wstring(1500, L'q');
  std::wstring header = L"HTTP/1.1 200 OK\r\nX-Smoke: " + std::wstring(3000, L'h') + L"\r\n\r\n";
  seeded.error = Commit(longUrl, NORMAL_CACHE_ENTRY, header);
  if (!seeded.error.empty()) return seeded;
  seeded.ordinary.push_back(Utf8(longUrl));

  const std::wstring cookie = L"Cookie:smoke@127.0.0.1/";
  seeded.error = Commit(cookie, COOKIE_CACHE_ENTRY, L"");
  if (!seeded.error.empty()) return seeded;
  // From here on a failure still returns this address, because the cookie's cache entry is already
  // committed when the persistent cookie is set.
  seeded.cookie = Utf8(cookie);
  // A persistent cookie the way the browser stores one.
  if (!InternetSetCookieW(L"http://127.0.0.1:9/", L"smoke",
                          L"1; expires=Sat, 01-Jan-2050 00:00:00 GMT"))
    seeded.error = Failure("InternetSetCookieW", L"http://127.0.0.1:9/");
  return seeded;
}

}  // namespace smoke
