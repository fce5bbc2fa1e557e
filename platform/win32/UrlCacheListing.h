#pragma once
// Listing WinINet's URL cache, whose calls fetch one entry at a time into the caller's buffer:
// a buffer too small makes the call fail with kErrorInsufficientBuffer and report the size it
// needs, and the same entry is fetched again. Written over the calls' shape only (no Windows
// header), so the loop's guards are also tested off Windows.
#include <cstdint>
#include <string>

#include "ui/UrlCache.h"

namespace ui::win32 {

// WinINet's status numbers that the listing and the removal tell apart.
enum : std::uint32_t {
  kErrorFileNotFound = 2,
  kErrorInsufficientBuffer = 122,
  kErrorNoMoreItems = 259,
};

// The entry type flag of cookies.
constexpr std::uint32_t kCookieCacheEntry = 0x00100000;

// A buffer starts at this size and grows only to sizes the cache reports.
constexpr std::uint32_t kFirstBufferSize = 4096;
// An entry whose fetch still wants more room after this many buffers ends the listing.
constexpr int kMaxBufferTries = 4;

struct CacheBufferEntry {
  std::string sourceUrl;
  std::uint32_t entryType = 0;
};

// FindFirstUrlCacheEntry, FindNextUrlCacheEntry, FindCloseUrlCache and GetLastError.
class CacheBufferCalls {
 public:
  using Find = void*;
  // size: in, the buffer's size (its first 32-bit word holds it too); out, after a failure with
  // kErrorInsufficientBuffer, the size the entry needs. FindFirst returns nullptr on failure.
  virtual Find FindFirst(std::uint8_t* buffer, std::uint32_t& size) = 0;
  virtual bool FindNext(Find find, std::uint8_t* buffer, std::uint32_t& size) = 0;
  virtual void FindClose(Find find) = 0;
  // Why the last call above failed.
  virtual std::uint32_t LastError() = 0;
  // The entry that a successful FindFirst or FindNext put into buffer.
  virtual CacheBufferEntry ReadEntry(const std::uint8_t* buffer, std::uint32_t size) = 0;

 protected:
  ~CacheBufferCalls() = default;
};

// Every entry, cookies included; the enumeration is closed however the listing ends.
UrlCacheListing ListUrlCache(CacheBufferCalls& calls);

}  // namespace ui::win32
