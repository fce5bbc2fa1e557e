/*
 * Lists and deletes WinINet cache entries, writing them into buffers the caller owns. FindFirst
 * starts an enumeration, FindNext advances it and FindClose ends it, while open_ owns the handles
 * still in use.
 */
#include "platform/win32/Win32UrlCache.h"
#include "platform/win32/WideText.h"

namespace ui::win32 {

namespace {
auto* EntryOf(std::uint8_t* buffer) {
  return reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer);
}
}  // namespace

CacheFind Win32UrlCache::FindFirst(std::uint8_t* buffer, std::uint32_t& size) {
  DWORD n = size;
  // Every container, cookies included: the caller tells cookies by their entry type.
  const HANDLE find = FindFirstUrlCacheEntryW(nullptr, EntryOf(buffer), &n);
  lastError_ = find ? std::uint32_t(CacheSuccess) : GetLastError();
  // Passed back on failure too: with ERROR_INSUFFICIENT_BUFFER it is the size needed, so the
  // caller can enlarge the buffer and retry.
  size = n;
  if (!find) return nullptr;
  open_.try_emplace(find, find);
  return find;
}

bool Win32UrlCache::FindNext(CacheFind find, std::uint8_t* buffer, std::uint32_t& size) {
  DWORD n = size;
  const bool ok = FindNextUrlCacheEntryW(static_cast<HANDLE>(find), EntryOf(buffer), &n) != FALSE;
  lastError_ = ok ? std::uint32_t(CacheSuccess) : GetLastError();
  size = n;
  return ok;
}

void Win32UrlCache::FindClose(CacheFind find) {
  // Erasing the entry closes the handle through its destructor; the direct call is only for a
  // handle that open_ does not hold.
  if (open_.erase(find) == 0) FindCloseUrlCache(static_cast<HANDLE>(find));
}

bool Win32UrlCache::DeleteEntry(const std::string& sourceUrl) {
  const std::wstring url = Widen(sourceUrl);
  const bool ok = DeleteUrlCacheEntryW(url.c_str()) != FALSE;
  lastError_ = ok ? std::uint32_t(CacheSuccess) : GetLastError();
  return ok;
}

UrlCacheEntry Win32UrlCache::ReadEntry(const std::uint8_t* buffer, std::uint32_t size) {
  if (size < sizeof(INTERNET_CACHE_ENTRY_INFOW)) return {};
  const auto* entry = reinterpret_cast<const INTERNET_CACHE_ENTRY_INFOW*>(buffer);
  UrlCacheEntry out;
  out.entryType = entry->CacheEntryType;
  // The name pointer leads into the same buffer, so the entry must be read where WinINet wrote it,
  // not from a copy.
  if (entry->lpszSourceUrlName) out.sourceUrl = Narrow(entry->lpszSourceUrlName);
  return out;
}

}  // namespace ui::win32
