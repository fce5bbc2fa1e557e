#pragma once
// A URL cache in memory with the faults a real one shows: entries gone by the time they are
// removed, removals that fail, a listing that ends with an error part way.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/UrlCache.h"

namespace headless {

class HeadlessUrlCache : public ui::UrlCacheApi {
 public:
  void Add(const std::string& url, bool cookie = false);
  // URLs still in the cache, in order.
  std::vector<std::string> Urls() const;

  // ---- faults ----
  // Gone from the cache right after a listing named them.
  std::set<std::string> VanishAfterListing;
  // Their removal fails.
  std::set<std::string> UndeletableUrls;
  // The listing ends with this status after this many entries.
  std::optional<std::pair<std::size_t, std::uint32_t>> FailAt;

  // ---- observed ----
  std::vector<std::string> DeleteAttempts;

  // UrlCacheApi
  ui::UrlCacheListing Entries() override;
  ui::CacheRemoval Remove(const std::string& sourceUrl) override;

 private:
  struct Entry {
    ui::UrlCacheEntry entry;
    bool present = true;
  };
  std::vector<Entry> entries_;
};

}  // namespace headless
