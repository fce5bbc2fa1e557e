#pragma once
// Strict UTF-8 (no overlongs, surrogates or code points beyond U+10FFFF), for text that comes
// from outside: a page, an engine, the locale's converter.
#include <array>
#include <cstddef>
#include <string_view>

#include "ui/Automation.h"

namespace ui {

// The replacement character U+FFFD.
inline constexpr char kUtf8Replacement[] = "\xEF\xBF\xBD";

// Length of the valid sequence at s[i] (1 for ASCII), or 0 with the length of the invalid part
// to replace in bad: its longest start that could have been valid, at least one byte.
std::size_t Utf8Sequence(std::string_view s, std::size_t i, std::size_t& bad);

// Which ASCII bytes a run of text may hold.
using AsciiSet = std::array<bool, 128>;
inline constexpr AsciiSet kAnyAscii = [] {
  AsciiSet t{};
  t.fill(true);
  return t;
}();

// The end of the valid text from s[i] on; an ASCII byte outside allowed ends it too.
std::size_t ValidUtf8Run(std::string_view s, std::size_t i, const AsciiSet& allowed = kAnyAscii);

bool IsValidUtf8(std::string_view text);

// Text with each invalid sequence replaced by U+FFFD.
String ValidUtf8(std::string_view text);

}  // namespace ui
