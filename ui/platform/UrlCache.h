#pragma once
// The browser's URL cache, in the shape of the enumerate-and-delete calls of the Windows one:
// an entry is fetched into the caller's buffer; a buffer too small makes the call fail with
// CacheInsufficientBuffer and report the size it needs, and the same entry is fetched again.
#include <cstdint>
#include <string>

namespace ui {

// Status numbers as the Windows cache reports them.
enum : std::uint32_t {
  CacheSuccess = 0,
  CacheFileNotFound = 2,
  CacheAccessDenied = 5,
  CacheInsufficientBuffer = 122,
  CacheNoMoreItems = 259,
};

// The entry type flag of cookies.
constexpr std::uint32_t kCookieCacheEntry = 0x00100000;

using CacheFind = void*;

struct UrlCacheEntry {
  std::string sourceUrl;
  std::uint32_t entryType = 0;
};

class UrlCacheApi {
 public:
  // size: in, the buffer's size (its first 32-bit word holds it too); out, after a failure with
  // CacheInsufficientBuffer, the size the entry needs. FindFirst returns nullptr on failure.
  virtual CacheFind FindFirst(std::uint8_t* buffer, std::uint32_t& size) = 0;
  virtual bool FindNext(CacheFind find, std::uint8_t* buffer, std::uint32_t& size) = 0;
  virtual void FindClose(CacheFind find) = 0;
  virtual bool DeleteEntry(const std::string& sourceUrl) = 0;
  // Why the last call above failed.
  virtual std::uint32_t LastError() = 0;
  // The entry that a successful FindFirst or FindNext put into buffer.
  virtual UrlCacheEntry ReadEntry(const std::uint8_t* buffer, std::uint32_t size) = 0;

 protected:
  ~UrlCacheApi() = default;
};

}  // namespace ui
