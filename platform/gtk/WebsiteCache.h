#pragma once
// The embedded browser's HTTP caches as the URL cache.
#include <string>

#include "ui/UrlCache.h"

namespace ui::gtk {

// WebKit lists cached data by origin, not by URL: an entry is one origin with something in
// the disk or memory cache ("127.0.0.1", "example.com"), and deleting it clears both caches
// of that origin. Cookies and the pages' local storage are other kinds of website data, so
// they are never listed and never touched.
class WebsiteCache : public UrlCacheApi {
 public:
  UrlCacheListing Entries() override;
  CacheRemoval Remove(const std::string& sourceUrl) override;
};

}  // namespace ui::gtk
