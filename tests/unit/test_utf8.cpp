#include <gtest/gtest.h>

#include <string>

#include "ui/Utf8.h"

namespace {
const std::string kFffd = "\xEF\xBF\xBD";
}  // namespace

TEST(Utf8, ValidUtf8ReplacesEachBrokenSequence) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"\xC3\xA4\xE4\xB8\xAD\xF0\x9F\x98\x80", "\xC3\xA4\xE4\xB8\xAD\xF0\x9F\x98\x80"},
      {"a\xFF"
       "b",
       "a" + kFffd + "b"},
      {"\xC0\xAF", kFffd + kFffd},                          // overlong '/'
      {"\xE0\x80\xAF", kFffd + kFffd + kFffd},              // overlong, three bytes
      {"\xED\xA0\x80", kFffd + kFffd + kFffd},              // a surrogate written out
      {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},  // beyond U+10FFFF
      {"\xE2\x82", kFffd},                                  // cut short at the end
      {"\xE2\x82x", kFffd + "x"},                           // cut short before ASCII
      {"\xF0\x9F\x98", kFffd},
      {"\x80\xBF", kFffd + kFffd},  // stray continuation bytes
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::ValidUtf8(c.in), c.out) << c.in;
    EXPECT_EQ(ui::IsValidUtf8(c.in), c.in == c.out) << c.in;
  }
}
