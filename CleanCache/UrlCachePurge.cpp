#include "CleanCache/UrlCachePurge.h"

namespace cleancache {

PurgeReport PurgeUrlCache(ui::UrlCacheApi& cache) {
  PurgeReport report;
  const ui::UrlCacheListing listing = cache.Entries();
  // What was listed before a failed listing still goes; the failure is told.
  report.enumerationError = listing.error;
  for (const ui::UrlCacheEntry& entry : listing.entries) {
    if (entry.cookie) {
      ++report.cookiesKept;
      continue;
    }
    switch (cache.Remove(entry.sourceUrl)) {
      case ui::CacheRemoval::Removed:
        ++report.deleted;
        break;
      case ui::CacheRemoval::AlreadyGone:
        ++report.gone;
        break;
      case ui::CacheRemoval::Failed:
        ++report.failed;
        break;
    }
  }
  return report;
}

}  // namespace cleancache
