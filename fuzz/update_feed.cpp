// The update feed parser on any body a server (or whoever sits between) can send.
#include <cstddef>
#include <cstdint>
#include <string>

#include "update/UpdateFeed.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  const update::FeedParse parse = update::ParseFeed(body);
  if (parse.feed.has_value() == !parse.error.empty()) __builtin_trap();
  if (const auto& feed = parse.feed) {
    // What the signature covers is a prefix of the body, and what was read stays in bounds.
    if (body.compare(0, feed->signedPart.size(), feed->signedPart) != 0) __builtin_trap();
    if (feed->size == 0 || feed->size > update::kMaxInstallerBytes) __builtin_trap();
    if (feed->channel < 0 || feed->channel > 15) __builtin_trap();
    if (feed->file.find_first_of("/\\:") != std::string::npos) __builtin_trap();
    if (update::CompareVersions(feed->version, *update::ParseVersion(feed->versionText)) != 0)
      __builtin_trap();
    (void)update::InstallerUrl("http://dl.example/win/feed.txt", feed->file);
  }
  // The same bytes as a version and as a feed address.
  if (const auto v = update::ParseVersion(body)) {
    if (update::CompareVersions(*v, *v) != 0) __builtin_trap();
  }
  if (const auto url = update::InstallerUrl(body, "a.exe")) {
    if (!url->ends_with("/a.exe")) __builtin_trap();
  }
  return 0;
}
