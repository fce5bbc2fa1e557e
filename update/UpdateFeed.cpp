/*
 * Turns the fetched bytes into a Feed or a reason for refusal, and holds the version, key and
 * address rules that go with it. ParseFeed first splits the text into seven values by their fixed
 * keys, then checks them in order and stops at the first fault, so a Feed comes back only when
 * every value has passed. The signature is decoded here but not verified; signedPart hands the
 * caller the bytes to hash. No state is kept between calls.
 */
#include "update/UpdateFeed.h"

#include <algorithm>

namespace update {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A decimal number without sign or leading zero, at most max.
std::optional<std::uint64_t> ParseDecimal(std::string_view text, std::uint64_t max) {
  if (text.empty() || text.size() > 20 || (text.size() > 1 && text[0] == '0')) return {};
  std::uint64_t value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return {};
    value = value * 10 + std::uint64_t(c - '0');
    // Tested after each digit, so value is at most max before the next multiplication and can't
    // wrap with the limits used here. With max 65535, "65536" fails on its last digit, at 6553 *
    // 10 + 6.
    if (value > max) return {};
  }
  return value;
}

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;  // upper case is refused: the writer emits lower case only
}

template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> ParseHex(std::string_view text) {
  // The exact length makes both reads per byte below stay inside text. "a3" gives 10 and 3, so the
  // byte 163.
  if (text.size() != 2 * N) return {};
  std::array<std::uint8_t, N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    const int hi = HexValue(text[2 * i]), lo = HexValue(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return {};
    out[i] = std::uint8_t(hi * 16 + lo);
  }
  return out;
}

bool IsFileName(std::string_view name) {
  // ^[A-Za-z0-9][A-Za-z0-9._-]{0,63}\.exe$
  if (name.size() < 5 || name.size() > 68 || !name.ends_with(".exe")) return false;
  const auto plain = [](char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  };
  if (!plain(name[0])) return false;
  // What lies between the first character and ".exe", 1 + 4 characters in all. For "a.exe" it is
  // empty, which all_of accepts.
  const std::string_view middle = name.substr(1, name.size() - 5);
  return std::all_of(middle.begin(), middle.end(),
                     [&](char c) { return plain(c) || c == '.' || c == '_' || c == '-'; });
}

FeedParse Refuse(std::string why) {
  return {std::nullopt, std::move(why)};
}

}  // namespace

std::optional<Version> ParseVersion(std::string_view text) {
  Version v;
  std::size_t part = 0;
  while (true) {
    // A fifth number ends here: the dot after the fourth brings the loop back with part at 4.
    if (part == v.parts.size()) return {};
    const std::size_t dot = text.find('.');
    // Without a dot, substr takes all that remains. "1..2" and "1." leave an empty piece, which
    // ParseDecimal refuses.
    const auto number = ParseDecimal(text.substr(0, dot), 65535);
    if (!number) return {};
    v.parts[part++] = std::uint16_t(*number);
    if (dot == std::string_view::npos) return v;
    text.remove_prefix(dot + 1);
  }
}

int CompareVersions(const Version& a, const Version& b) {
  // The first differing part decides, compared as a number: 1.10 is newer than 1.9.
  for (std::size_t i = 0; i < a.parts.size(); ++i)
    if (a.parts[i] != b.parts[i]) return a.parts[i] < b.parts[i] ? -1 : 1;
  return 0;
}

FeedParse ParseFeed(std::string_view bytes) {
  if (bytes.size() > kMaxFeedBytes) return Refuse("feed is over 4096 bytes");
  if (bytes.find('\r') != std::string_view::npos) return Refuse("feed contains a CR");
  if (bytes.empty() || bytes.back() != '\n') return Refuse("feed does not end with LF");
  static constexpr std::string_view kKeys[] = {"talvor-update", "channel", "version",  "file",
                                               "size",          "sha256",  "signature"};
  std::string_view values[std::size(kKeys)];
  std::string_view rest = bytes;
  std::size_t signedLength = 0;
  for (std::size_t i = 0; i < std::size(kKeys); ++i) {
    const std::size_t lf = rest.find('\n');
    if (lf == std::string_view::npos) return Refuse("feed has fewer than seven lines");
    const std::string_view line = rest.substr(0, lf);
    const std::string_view key = kKeys[i];
    // The line must be longer than its key before the character after the key may be read. A value
    // left empty gets through here and fails its own check below.
    if (line.size() <= key.size() || !line.starts_with(key) || line[key.size()] != ' ')
      return Refuse("line " + std::to_string(i + 1) + " is not \"" + std::string(key) + " VALUE\"");
    values[i] = line.substr(key.size() + 1);
    // The signature line is not counted, as a signature can't cover itself; signedLength ends just
    // after the LF of the sha256 line.
    if (i + 1 < std::size(kKeys)) signedLength += lf + 1;
    rest.remove_prefix(lf + 1);
  }
  if (!rest.empty()) return Refuse("feed has more than seven lines");

  Feed feed;
  if (values[0] != "1") return Refuse("unknown feed format " + std::string(values[0]));
  const auto channel = ParseDecimal(values[1], 15);
  if (!channel) return Refuse("channel is not a number from 0 to 15");
  feed.channel = int(*channel);
  const auto version = ParseVersion(values[2]);
  if (!version) return Refuse("version is not 1 to 4 numbers of 0..65535");
  feed.versionText = std::string(values[2]);
  feed.version = *version;
  // InstallerUrl appends this name to the feed's folder, so a slash or a query in it would change
  // the address fetched.
  if (!IsFileName(values[3])) return Refuse("file is not a plain .exe name");
  feed.file = std::string(values[3]);
  const auto size = ParseDecimal(values[4], kMaxInstallerBytes);
  if (!size || *size == 0) return Refuse("size is not from 1 to 536870912");
  feed.size = *size;
  const auto digest = ParseHex<32>(values[5]);
  if (!digest) return Refuse("sha256 is not 64 lowercase hex digits");
  feed.sha256 = *digest;
  const auto signature = ParseHex<64>(values[6]);
  if (!signature) return Refuse("signature is not 128 lowercase hex digits");
  feed.signature = *signature;
  // Copied from the input rather than rebuilt from the parsed values, because the signature holds
  // for these exact bytes.
  feed.signedPart = std::string(bytes.substr(0, signedLength));
  return {std::move(feed), {}};
}

std::optional<PublicKey> ParsePublicKey(std::string_view hex) {
  auto key = ParseHex<65>(hex);
  if (!key || (*key)[0] != 0x04) return {};
  return key;
}

std::optional<std::string> InstallerUrl(std::string_view feedUrl, std::string_view file) {
  std::size_t scheme = 0;
  if (feedUrl.starts_with("http://"))
    scheme = 7;
  else if (feedUrl.starts_with("https://"))
    scheme = 8;
  else
    return {};
  // Must come before the search for the last slash, which could otherwise find one inside a query
  // or fragment.
  if (feedUrl.find_first_of("?#") != std::string_view::npos) return {};
  const std::size_t path = feedUrl.find('/', scheme);
  if (path == std::string_view::npos || path == scheme) return {};
  const std::size_t last = feedUrl.rfind('/');
  // The last slash is kept: a feed path /dl/feed.txt with a.exe becomes /dl/a.exe.
  return std::string(feedUrl.substr(0, last + 1)) + std::string(file);
}

}  // namespace update
