// Text arrives by the megabyte (a page's title): valid stretches are found in one tight loop
// and copied in one piece.
#include "ui/Utf8.h"

namespace ui {

std::size_t Utf8Sequence(std::string_view s, std::size_t i, std::size_t& bad) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  // Only the second byte's range depends on the first byte; later bytes are always 0x80 to 0xBF.
  unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;  // overlong
    if (c == 0xED) hi = 0x9F;  // surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;  // overlong
    if (c == 0xF4) hi = 0x8F;  // beyond U+10FFFF
  } else {
    // A continuation byte without a start, 0xC0, 0xC1 or anything above 0xF4 can begin no
    // sequence.
    bad = 1;
    return 0;
  }
  std::size_t k = 1;
  for (; k < n && i + k < s.size(); ++k) {
    const auto d = static_cast<unsigned char>(s[i + k]);
    if (k == 1 ? (d < lo || d > hi) : (d < 0x80 || d > 0xBF)) break;
  }
  if (k == n) return n;
  // The bytes accepted so far are the invalid part: E2 82 41 stops at 41 with bad = 2, so the
  // letter A is kept. A text cut off inside a sequence ends here too.
  bad = k;
  return 0;
}

std::size_t ValidUtf8Run(std::string_view s, std::size_t i, const AsciiSet& allowed) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t size = s.size();
  while (i < size) {
    if (p[i] < 0x80) {
      if (!allowed[p[i]]) break;
      ++i;
      continue;
    }
    std::size_t bad = 0;
    const std::size_t n = Utf8Sequence(s, i, bad);
    if (!n) break;
    i += n;
  }
  return i;
}

bool IsValidUtf8(std::string_view text) {
  return ValidUtf8Run(text, 0) == text.size();
}

String ValidUtf8(std::string_view text) {
  String out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t end = ValidUtf8Run(text, i);
    out.append(text.substr(i, end - i));
    // Must come before the next call, which reads the byte at end.
    if (end == text.size()) break;
    std::size_t bad = 0;
    Utf8Sequence(text, end, bad);
    out += kUtf8Replacement;
    // bad is at least 1, so the loop moves on. ED A0 80, a surrogate, gives 1 three times and so
    // three replacement characters.
    i = end + bad;
  }
  return out;
}

}  // namespace ui
