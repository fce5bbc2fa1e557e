#pragma once
// The signed update feed a channel's client fetches, and the version numbers it compares.
// Plain rules over bytes: no window or system types, so tests and the fuzzer call them as is.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace update {

// 1 to 4 numbers; parts not written are 0, so 1.0 and 1.0.0 are the same version.
struct Version {
  std::array<std::uint16_t, 4> parts{};
};
// "1.0.1": decimal numbers 0..65535 joined by single dots, no leading zeros but "0" itself, no
// sign, no spaces. Nothing for anything else.
std::optional<Version> ParseVersion(std::string_view text);
// Negative, 0 or positive as a is older than, the same as or newer than b.
int CompareVersions(const Version& a, const Version& b);

using Sha256Digest = std::array<std::uint8_t, 32>;
// r||s, each 32 bytes big-endian.
using Signature = std::array<std::uint8_t, 64>;
// The uncompressed P-256 point 04||X||Y.
using PublicKey = std::array<std::uint8_t, 65>;

inline constexpr std::size_t kMaxFeedBytes = 4096;
inline constexpr std::uint64_t kMaxInstallerBytes = 512ull * 1024 * 1024;

struct Feed {
  int channel = 0;
  std::string versionText;
  Version version;
  std::string file;
  std::uint64_t size = 0;
  Sha256Digest sha256{};
  Signature signature{};
  // The bytes the signature covers: the six lines before "signature", each with its LF.
  std::string signedPart;
};

struct FeedParse {
  std::optional<Feed> feed;
  // Why the bytes are no feed, in English for the log; empty with a feed.
  std::string error;
};
// The whole fetched body. Exactly seven LF-terminated lines in their fixed order, at most
// kMaxFeedBytes, nothing after the last LF; anything else is refused.
FeedParse ParseFeed(std::string_view bytes);

// 130 lowercase hex digits of a point starting with 04; nothing for anything else.
std::optional<PublicKey> ParsePublicKey(std::string_view hex);

// The installer's address: the feed's with its last path segment replaced by file. Nothing
// when the feed address is not an absolute http(s) address with a path, or carries a query
// or fragment (which would not be a folder to look in).
std::optional<std::string> InstallerUrl(std::string_view feedUrl, std::string_view file);

}  // namespace update
