#pragma once
// The browser's URL cache through WinINet: listed by ListUrlCache over the calls below, one
// entry removed by DeleteUrlCacheEntry.
#include "ui/UrlCache.h"

#include "platform/win32/UrlCacheListing.h"

namespace ui::win32 {

// WinINet's enumeration calls, every container (cookies included: the listing tells cookies
// by their entry type).
class WinInetCacheCalls final : public CacheBufferCalls {
 public:
  Find FindFirst(std::uint8_t* buffer, std::uint32_t& size) override;
  bool FindNext(Find find, std::uint8_t* buffer, std::uint32_t& size) override;
  void FindClose(Find find) override;
  std::uint32_t LastError() override { return lastError_; }
  CacheBufferEntry ReadEntry(const std::uint8_t* buffer, std::uint32_t size) override;

 private:
  // Taken right after each call: the conversions in between may change the thread's value.
  std::uint32_t lastError_ = 0;
};

class Win32UrlCache final : public UrlCacheApi {
 public:
  UrlCacheListing Entries() override;
  CacheRemoval Remove(const std::string& sourceUrl) override;
};

}  // namespace ui::win32
