// The update feed's parser and the version order: what the client accepts is only ever the
// exact seven-line form, and "newer" is decided number by number.
#include <gtest/gtest.h>

#include <string>

#include "update/UpdateFeed.h"

using update::CompareVersions;
using update::ParseFeed;
using update::ParseVersion;

namespace {

const std::string kDigest(64, 'a');
const std::string kSignature = std::string(64, '0') + std::string(64, 'f');

std::string Feed(const std::string& version = "1.0.1",
                 const std::string& file = "Talvor-15-setup.exe",
                 const std::string& size = "1234567") {
  return "talvor-update 1\nchannel 15\nversion " + version + "\nfile " + file + "\nsize " + size +
         "\nsha256 " + kDigest + "\nsignature " + kSignature + "\n";
}

// Feed() with the first `from` in it made `to`.
std::string FeedWith(const std::string& from, const std::string& to) {
  std::string t = Feed();
  t.replace(t.find(from), from.size(), to);
  return t;
}

}  // namespace

TEST(UpdateVersion, ParsesOneToFourPlainNumbers) {
  struct Case {
    const char* text;
    bool ok;
  };
  const Case cases[] = {
      {"1", true},
      {"1.0", true},
      {"1.0.1", true},
      {"65535.0.0.65535", true},
      {"0", true},
      {"0.0.0.0", true},
      {"10.20", true},
      {"", false},
      {"1.", false},
      {".1", false},
      {"1..0", false},
      {"1.0.0.0.0", false},
      {"65536", false},
      {"01", false},
      {"1.00", false},
      {"+1", false},
      {"-1", false},
      {" 1", false},
      {"1 ", false},
      {"1.0a", false},
      {"v1.0", false},
      {"1,0", false},
      {"99999999999999999999", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseVersion(c.text).has_value(), c.ok) << c.text;
}

TEST(UpdateVersion, ComparesNumberByNumberWithMissingPartsZero) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  const Case cases[] = {
      {"1.0.1", "1.0.0", 1},  {"1.0", "1.0.0", 0},  {"1", "1.0.0.0", 0},
      {"1.0.0", "1.0.1", -1}, {"1.10", "1.9", 1},   {"2", "1.65535.65535.65535", 1},
      {"1.0.0.1", "1", 1},    {"0.9.9", "1.0", -1}, {"1.2.3.4", "1.2.3.4", 0},
  };
  for (const Case& c : cases) {
    const int order = CompareVersions(*ParseVersion(c.a), *ParseVersion(c.b));
    EXPECT_EQ((order > 0) - (order < 0), c.order) << c.a << " vs " << c.b;
  }
}

TEST(UpdateFeed, ReadsEveryFieldAndSignsTheFirstSixLines) {
  const std::string text = Feed();
  const update::FeedParse parse = ParseFeed(text);
  ASSERT_TRUE(parse.feed) << parse.error;
  const update::Feed& f = *parse.feed;
  EXPECT_EQ(f.channel, 15);
  EXPECT_EQ(f.versionText, "1.0.1");
  EXPECT_EQ(f.file, "Talvor-15-setup.exe");
  EXPECT_EQ(f.size, 1234567u);
  EXPECT_EQ(f.sha256[0], 0xaa);
  EXPECT_EQ(f.signature[0], 0x00);
  EXPECT_EQ(f.signature[63], 0xff);
  EXPECT_EQ(f.signedPart, text.substr(0, text.find("signature ")));
}

TEST(UpdateFeed, RefusesAnythingButTheExactForm) {
  std::string big = Feed();
  big.insert(big.find("\nsize"), std::string(4096, 'x'));
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"no final LF", Feed().substr(0, Feed().size() - 1)},
      {"CRLF",
       [] {
         std::string t = Feed();
         for (std::size_t at = 0; (at = t.find('\n', at)) != std::string::npos; at += 2)
           t.insert(at, "\r");
         return t;
       }()},
      {"a CR inside a value", Feed("1.0.1\r")},
      {"something after the last line", Feed() + "\n"},
      {"an eighth line", Feed() + "extra 1\n"},
      {"over 4096 bytes", big},
      {"format 2", "talvor-update 2" + Feed().substr(15)},
      {"lines swapped", FeedWith("channel 15\nversion 1.0.1\n", "version 1.0.1\nchannel 15\n")},
      {"a key twice", FeedWith("file ", "size ")},
      {"a key missing", FeedWith("size 1234567\n", "")},
      {"two spaces", FeedWith("channel ", "channel  ")},
      {"a tab", FeedWith("channel ", "channel\t")},
      {"channel 16", FeedWith("channel 15", "channel 16")},
      {"bad version", Feed("1.0.01")},
      {"five-part version", Feed("1.0.0.0.1")},
      {"a path as file", Feed("1.0.1", "../Talvor.exe")},
      {"a Windows path as file", Feed("1.0.1", "C:\\Talvor.exe")},
      {"not an exe", Feed("1.0.1", "Talvor.bat")},
      {"upper-case EXE", Feed("1.0.1", "Talvor.EXE")},
      {"file starting with a dot", Feed("1.0.1", ".Talvor.exe")},
      {"file of 69 characters", Feed("1.0.1", std::string(65, 'a') + ".exe")},
      {"size 0", Feed("1.0.1", "Talvor-15-setup.exe", "0")},
      {"size over 512 MiB", Feed("1.0.1", "Talvor-15-setup.exe", "536870913")},
      {"size with a sign", Feed("1.0.1", "Talvor-15-setup.exe", "+5")},
      {"size with a leading zero", Feed("1.0.1", "Talvor-15-setup.exe", "05")},
      {"upper-case digest", FeedWith("sha256 a", "sha256 A")},
      {"short digest", FeedWith("sha256 aa", "sha256 ")},
      {"long signature", FeedWith("signature ", "signature 00")},
  };
  for (const Case& c : cases) {
    const update::FeedParse parse = ParseFeed(c.text);
    EXPECT_FALSE(parse.feed) << c.what;
    EXPECT_FALSE(parse.error.empty()) << c.what;
  }
}

TEST(UpdateFeed, AcceptsTheLimitsThemselves) {
  EXPECT_TRUE(ParseFeed(Feed("65535.65535.65535.65535")).feed);
  EXPECT_TRUE(ParseFeed(Feed("1.0.1", std::string(64, 'a') + ".exe")).feed);
  EXPECT_TRUE(ParseFeed(Feed("1.0.1", "a.exe")).feed);
  EXPECT_TRUE(ParseFeed(Feed("1.0.1", "T_a-l.v.exe")).feed);
  EXPECT_TRUE(ParseFeed(Feed("1.0.1", "Talvor-15-setup.exe", "536870912")).feed);
  EXPECT_TRUE(ParseFeed(Feed("1.0.1", "Talvor-15-setup.exe", "1")).feed);
}

TEST(UpdateFeed, PublicKeyIsTheUncompressedPoint) {
  const std::string point = "04" + std::string(128, 'c');
  EXPECT_TRUE(update::ParsePublicKey(point));
  EXPECT_FALSE(update::ParsePublicKey("02" + std::string(128, 'c')));
  EXPECT_FALSE(update::ParsePublicKey(point.substr(2)));
  EXPECT_FALSE(update::ParsePublicKey(""));
  EXPECT_FALSE(update::ParsePublicKey("04" + std::string(128, 'C')));
}

TEST(UpdateFeed, InstallerSitsInTheFeedsFolder) {
  struct Case {
    const char* feed;
    std::optional<std::string> installer;
  };
  const Case cases[] = {
      {"http://dl.example/win/Talvor-15-update.txt", "http://dl.example/win/Talvor-15-setup.exe"},
      {"https://dl.example:8443/Talvor-15-update.txt",
       "https://dl.example:8443/Talvor-15-setup.exe"},
      {"http://dl.example/", "http://dl.example/Talvor-15-setup.exe"},
      {"http://dl.example", std::nullopt},
      {"http://dl.example/feed?x=1", std::nullopt},
      {"http://dl.example/feed#top", std::nullopt},
      {"ftp://dl.example/feed.txt", std::nullopt},
      {"file:///C:/feed.txt", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(update::InstallerUrl(c.feed, "Talvor-15-setup.exe"), c.installer) << c.feed;
}
