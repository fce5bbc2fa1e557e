#pragma once
// How long an update fetch may take in all, connect, headers and body together: past it the
// fetch has failed, whatever the server is still doing.
#include <cstdint>

namespace update {

// The feed is small: a server that has not sent it by then is treated as dead.
inline constexpr std::uint32_t kFeedDeadlineMs = 20000;
// The slowest installer download we wait for: what a poor mobile link still carries.
inline constexpr std::uint64_t kSlowestBytesPerSecond = 8 * 1024;
// However large the feed says the installer is.
inline constexpr std::uint32_t kLongestDownloadMs = 4 * 60 * 60 * 1000;

// The feed's allowance for the answer to begin, plus the time expectedSize bytes take at the
// slowest rate; at most kLongestDownloadMs.
std::uint32_t DownloadDeadlineMs(std::uint64_t expectedSize);

}  // namespace update
