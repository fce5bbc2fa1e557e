#include "ui/TextWrap.h"

namespace ui {

namespace {

// The code point at text[i] and its length in bytes; a stray byte counts as one character.
char32_t Decode(const String& text, std::size_t i, std::size_t& length) {
  const auto b = static_cast<unsigned char>(text[i]);
  const std::size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  if (n == 1 || i + n > text.size()) {
    length = 1;
    return b;
  }
  char32_t cp = b & (0xFF >> (n + 1));
  for (std::size_t k = 1; k < n; ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  length = n;
  return cp;
}

// Scripts written without spaces: a line may break on either side of each character.
bool BreaksAround(char32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) ||  // radicals, CJK punctuation, kana, ideographs
         (cp >= 0xAC00 && cp <= 0xD7AF) ||  // Hangul syllables
         (cp >= 0xF900 && cp <= 0xFAFF) ||  // compatibility ideographs
         (cp >= 0xFE30 && cp <= 0xFE4F) ||  // CJK compatibility forms
         (cp >= 0xFF00 && cp <= 0xFFEF) ||  // full-width forms
         (cp >= 0x20000 && cp <= 0x3FFFF);  // ideographs beyond the basic plane
}

// A piece that is never broken unless it is too wide alone: a word, or one CJK character,
// with the spaces before it.
struct Piece {
  String spaces;
  String text;
};

class Wrapper {
 public:
  Wrapper(int width, const TextWidth& widthOf) : width_(width), widthOf_(widthOf) {}

  void Add(const Piece& p) {
    if (!line_.empty()) {
      const String joined = line_ + p.spaces + p.text;
      if (widthOf_(joined) <= width_) {
        line_ = joined;
        return;
      }
      EndLine();
    }
    if (widthOf_(p.text) <= width_) {
      line_ = p.text;
      return;
    }
    // Too wide on its own: as many characters per line as fit, at least one.
    std::size_t i = 0;
    while (i < p.text.size()) {
      String part;
      while (i < p.text.size()) {
        std::size_t n = 0;
        Decode(p.text, i, n);
        const String longer = part + p.text.substr(i, n);
        if (!part.empty() && widthOf_(longer) > width_) break;
        part = longer;
        i += n;
      }
      if (i < p.text.size())
        lines_.push_back(part);
      else
        line_ = part;
    }
  }

  void EndLine() {
    lines_.push_back(line_);
    line_.clear();
  }

  std::vector<String> Finish() {
    if (!line_.empty()) EndLine();
    return std::move(lines_);
  }

 private:
  int width_;
  const TextWidth& widthOf_;
  String line_;
  std::vector<String> lines_;
};

}  // namespace

std::vector<String> WrapText(const String& text, int width, const TextWidth& widthOf) {
  Wrapper wrapper(width, widthOf);
  Piece piece;
  auto flush = [&] {
    if (!piece.text.empty()) wrapper.Add(piece);
    piece = {};
  };
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = 0;
    const char32_t cp = Decode(text, i, n);
    const String ch = text.substr(i, n);
    i += n;
    if (cp == '\r') continue;
    if (cp == '\n') {
      flush();
      wrapper.EndLine();
      continue;
    }
    if (cp == ' ' || cp == '\t') {
      if (!piece.text.empty()) flush();
      piece.spaces += ' ';
    } else if (BreaksAround(cp)) {
      if (!piece.text.empty()) flush();
      piece.text = ch;
      flush();
    } else {
      piece.text += ch;
    }
  }
  flush();
  return wrapper.Finish();
}

}  // namespace ui
