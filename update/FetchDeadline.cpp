#include "update/FetchDeadline.h"

namespace update {

std::uint32_t DownloadDeadlineMs(std::uint64_t expectedSize) {
  // Whole seconds first: the size comes from the network and times 1000 could overflow.
  const std::uint64_t seconds =
      expectedSize / kSlowestBytesPerSecond + (expectedSize % kSlowestBytesPerSecond != 0);
  const std::uint64_t limit = (kLongestDownloadMs - kFeedDeadlineMs) / 1000;
  return kFeedDeadlineMs + std::uint32_t(seconds < limit ? seconds * 1000 : limit * 1000);
}

}  // namespace update
