#include "CleanCache/UrlCachePurge.h"

#include <cstring>
#include <vector>

namespace cleancache {

namespace {
// The enumeration handle, closed however the purge ends.
class FindHandle {
 public:
  explicit FindHandle(ui::UrlCacheApi& cache) : cache_(cache) {}
  ~FindHandle() {
    if (find_) cache_.FindClose(find_);
  }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  ui::CacheFind& get() { return find_; }

 private:
  ui::UrlCacheApi& cache_;
  ui::CacheFind find_ = nullptr;
};
}  // namespace

PurgeReport PurgeUrlCache(ui::UrlCacheApi& cache) {
  PurgeReport report;
  std::vector<std::uint8_t> buffer;
  std::uint32_t size = kFirstBufferSize;
  FindHandle find(cache);
  std::uint32_t status = ui::CacheInsufficientBuffer;
  int tries = 0;

  // Fetches the next entry (or the same one again, after a failure for want of room).
  const auto fetch = [&] {
    std::uint32_t n = size;
    const bool ok = find.get() ? cache.FindNext(find.get(), buffer.data(), n)
                               : (find.get() = cache.FindFirst(buffer.data(), n)) != nullptr;
    if (ok) {
      status = ui::CacheSuccess;
      tries = 0;
      return;
    }
    status = cache.LastError();
    if (status != ui::CacheInsufficientBuffer) return;
    // A size that is no bigger than the buffer it did not fit, or one that keeps growing,
    // would make this loop forever.
    if (n <= size || ++tries >= kMaxBufferTries) {
      report.enumerationError = status;
      status = ui::CacheNoMoreItems;
      return;
    }
    size = n;
  };

  for (;;) {
    if (status == ui::CacheInsufficientBuffer) {
      buffer.assign(size, 0);
      std::memcpy(buffer.data(), &size, sizeof size);
      fetch();
    } else if (status == ui::CacheSuccess) {
      const ui::UrlCacheEntry entry = cache.ReadEntry(buffer.data(), size);
      if (entry.entryType & ui::kCookieCacheEntry) {
        ++report.cookiesKept;
      } else if (cache.DeleteEntry(entry.sourceUrl)) {
        ++report.deleted;
      } else if (cache.LastError() == ui::CacheFileNotFound) {
        ++report.gone;
      } else {
        ++report.failed;
      }
      fetch();
    } else {
      if (status != ui::CacheNoMoreItems) report.enumerationError = status;
      break;
    }
  }
  return report;
}

}  // namespace cleancache
