#pragma once
// The browser's URL cache through WinINet's enumerate-and-delete calls, which UrlCacheApi
// mirrors one to one. Enumerations the caller leaves open are closed with the adapter.
#include <map>

#include "ui/platform/UrlCache.h"

#include "platform/win32/Win32.h"

namespace ui::win32 {

class UrlCacheFindHandle {
 public:
  explicit UrlCacheFindHandle(HANDLE h) : h_(h) {}
  UrlCacheFindHandle(const UrlCacheFindHandle&) = delete;
  UrlCacheFindHandle& operator=(const UrlCacheFindHandle&) = delete;
  ~UrlCacheFindHandle() {
    if (h_) FindCloseUrlCache(h_);
  }
  HANDLE Get() const { return h_; }

 private:
  HANDLE h_;
};

class Win32UrlCache final : public UrlCacheApi {
 public:
  CacheFind FindFirst(std::uint8_t* buffer, std::uint32_t& size) override;
  bool FindNext(CacheFind find, std::uint8_t* buffer, std::uint32_t& size) override;
  void FindClose(CacheFind find) override;
  bool DeleteEntry(const std::string& sourceUrl) override;
  std::uint32_t LastError() override { return lastError_; }
  UrlCacheEntry ReadEntry(const std::uint8_t* buffer, std::uint32_t size) override;

 private:
  // Taken right after each call: the conversions in between may change the thread's value.
  std::uint32_t lastError_ = CacheSuccess;
  std::map<CacheFind, UrlCacheFindHandle> open_;
};

}  // namespace ui::win32
