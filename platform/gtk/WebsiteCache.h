#pragma once
// The embedded browser's HTTP caches in the shape of the Windows URL cache.
#include <map>
#include <string>
#include <vector>

#include "ui/platform/UrlCache.h"

namespace ui::gtk {

// WebKit lists cached data by origin, not by URL: an entry is one origin with something in
// the disk or memory cache ("127.0.0.1", "example.com"), and deleting it clears both caches
// of that origin. Cookies and the pages' local storage are other kinds of website data, so
// they are never listed and never touched.
class WebsiteCache : public UrlCacheApi {
 public:
  CacheFind FindFirst(std::uint8_t* buffer, std::uint32_t& size) override;
  bool FindNext(CacheFind find, std::uint8_t* buffer, std::uint32_t& size) override;
  void FindClose(CacheFind find) override;
  bool DeleteEntry(const std::string& sourceUrl) override;
  std::uint32_t LastError() override { return lastError_; }
  UrlCacheEntry ReadEntry(const std::uint8_t* buffer, std::uint32_t size) override;

 private:
  struct Find {
    std::vector<std::string> origins;  // as listed when the enumeration began
    std::size_t next = 0;
  };
  bool Put(Find& find, std::uint8_t* buffer, std::uint32_t& size);

  std::map<int, Find> finds_;
  int nextFind_ = 1;
  std::uint32_t lastError_ = CacheSuccess;
};

}  // namespace ui::gtk
