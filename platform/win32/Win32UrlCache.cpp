#include "platform/win32/Win32UrlCache.h"

#include "platform/win32/WideText.h"
#include "platform/win32/Win32.h"

namespace ui::win32 {

namespace {
auto* EntryOf(std::uint8_t* buffer) {
  return reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer);
}
}  // namespace

CacheBufferCalls::Find WinInetCacheCalls::FindFirst(std::uint8_t* buffer, std::uint32_t& size) {
  DWORD n = size;
  const HANDLE find = FindFirstUrlCacheEntryW(nullptr, EntryOf(buffer), &n);
  lastError_ = find ? 0 : GetLastError();
  size = n;
  return find;
}

bool WinInetCacheCalls::FindNext(Find find, std::uint8_t* buffer, std::uint32_t& size) {
  DWORD n = size;
  const bool ok = FindNextUrlCacheEntryW(static_cast<HANDLE>(find), EntryOf(buffer), &n) != FALSE;
  lastError_ = ok ? 0 : GetLastError();
  size = n;
  return ok;
}

void WinInetCacheCalls::FindClose(Find find) {
  FindCloseUrlCache(static_cast<HANDLE>(find));
}

CacheBufferEntry WinInetCacheCalls::ReadEntry(const std::uint8_t* buffer, std::uint32_t size) {
  if (size < sizeof(INTERNET_CACHE_ENTRY_INFOW)) return {};
  const auto* entry = reinterpret_cast<const INTERNET_CACHE_ENTRY_INFOW*>(buffer);
  CacheBufferEntry out;
  out.entryType = entry->CacheEntryType;
  if (entry->lpszSourceUrlName) out.sourceUrl = Narrow(entry->lpszSourceUrlName);
  return out;
}

UrlCacheListing Win32UrlCache::Entries() {
  WinInetCacheCalls calls;
  return ListUrlCache(calls);
}

CacheRemoval Win32UrlCache::Remove(const std::string& sourceUrl) {
  const std::wstring url = Widen(sourceUrl);
  if (DeleteUrlCacheEntryW(url.c_str())) return CacheRemoval::Removed;
  return GetLastError() == ERROR_FILE_NOT_FOUND ? CacheRemoval::AlreadyGone : CacheRemoval::Failed;
}

}  // namespace ui::win32
