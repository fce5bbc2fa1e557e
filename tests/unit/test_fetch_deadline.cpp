// The whole-fetch bound of the installer's download: the time its size takes at the slowest
// rate we wait for, on top of the feed's allowance, never wrapping for a size from a hostile feed.
#include <gtest/gtest.h>

#include <limits>

#include "update/FetchDeadline.h"

using namespace update;

TEST(DownloadDeadline, SizeAtTheSlowestRateOnTopOfTheFeedsAllowance) {
  struct Case {
    std::uint64_t size;
    std::uint32_t ms;
  };
  const Case cases[] = {
      {0, kFeedDeadlineMs},
      {1, kFeedDeadlineMs + 1000},  // a started second counts whole
      {kSlowestBytesPerSecond, kFeedDeadlineMs + 1000},
      {kSlowestBytesPerSecond + 1, kFeedDeadlineMs + 2000},
      {3 * 1024 * 1024, kFeedDeadlineMs + 384 * 1000},
  };
  for (const Case& c : cases) EXPECT_EQ(DownloadDeadlineMs(c.size), c.ms) << c.size;
}

TEST(DownloadDeadline, HugeSizesStopAtTheLongestWait) {
  for (const std::uint64_t size :
       {std::uint64_t(kLongestDownloadMs) / 1000 * kSlowestBytesPerSecond, std::uint64_t(1) << 40,
        std::uint64_t(1) << 52, std::numeric_limits<std::uint64_t>::max()})
    EXPECT_EQ(DownloadDeadlineMs(size), kLongestDownloadMs) << size;
}

TEST(DownloadDeadline, NeverShorterForMoreBytes) {
  std::uint32_t last = 0;
  for (std::uint64_t size = 1; size < (std::uint64_t(1) << 50); size = size * 3 + 7) {
    const std::uint32_t ms = DownloadDeadlineMs(size);
    EXPECT_GE(ms, last) << size;
    last = ms;
  }
}
