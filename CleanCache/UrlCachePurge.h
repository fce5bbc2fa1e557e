#pragma once
// Deletes every entry of the browser's URL cache but cookies, and says what really happened.
#include <cstdint>
#include <optional>

#include "ui/UrlCache.h"

namespace cleancache {

struct PurgeReport {
  int deleted = 0;
  // Deletions the cache refused.
  int failed = 0;
  // Entries gone by the time they were to be deleted.
  int gone = 0;
  int cookiesKept = 0;
  // The status that ended the listing early, if anything but the end of the cache did.
  std::optional<std::uint32_t> enumerationError;

  bool Succeeded() const { return failed == 0 && !enumerationError; }
};

PurgeReport PurgeUrlCache(ui::UrlCacheApi& cache);

}  // namespace cleancache
