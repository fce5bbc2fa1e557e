#pragma once
// The browser's URL cache: what it holds, and taking one entry out.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ui {

struct UrlCacheEntry {
  std::string sourceUrl;
  bool cookie = false;
};

struct UrlCacheListing {
  // What was listed before the listing ended.
  std::vector<UrlCacheEntry> entries;
  // The cache's status number that ended the listing early, if anything but its end did.
  std::optional<std::uint32_t> error;
};

enum class CacheRemoval { Removed, AlreadyGone, Failed };

class UrlCacheApi {
 public:
  virtual UrlCacheListing Entries() = 0;
  virtual CacheRemoval Remove(const std::string& sourceUrl) = 0;

 protected:
  ~UrlCacheApi() = default;
};

}  // namespace ui
