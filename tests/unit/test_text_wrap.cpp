// Breaking captions into lines, measured the way the headless backend measures text: every
// character of a -10 font is 6 pixels wide.
#include <gtest/gtest.h>

#include "ui/TextWrap.h"
#include "ui/graphics/PixelCanvas.h"

using namespace ui;

namespace {
int HeadlessWidth(const String& text) {
  Pixels none;
  PixelCanvas canvas(none);
  TFont font;
  font.Height = -10;
  return canvas.TextExtent(text, font).cx;
}
}  // namespace

TEST(TextWrap, BreaksAtSpacesBetweenCjkCharactersAndInsideOverlongWords) {
  struct Case {
    const char* what;
    String text;
    int width;
    std::vector<String> lines;
  };
  const Case cases[] = {
      {"fits on one line", "aaa bbb", 42, {"aaa bbb"}},
      {"exactly as wide as the text", "aaa", 18, {"aaa"}},
      {"breaks at the last space that fits", "aaa bbb ccc", 42, {"aaa bbb", "ccc"}},
      {"spaces at a break are dropped", "aaa   bbb", 24, {"aaa", "bbb"}},
      {"spaces inside a line are kept", "a  b", 100, {"a  b"}},
      {"leading and trailing spaces go", "  ab  ", 100, {"ab"}},
      {"between any two CJK characters", "该操作会删除缓存", 30, {"该操作会删", "除缓存"}},
      {"CJK punctuation is a character like any other",
       "状态，是否继续",
       24,
       {"状态，是", "否继续"}},
      {"a Latin word among CJK stays whole", "清理Flash缓存", 36, {"清理", "Flash缓", "存"}},
      {"a word wider than the line breaks anywhere", "abcdefghij", 24, {"abcd", "efgh", "ij"}},
      {"an overlong word starts a line of its own",
       "ab abcdefghij",
       24,
       {"ab", "abcd", "efgh", "ij"}},
      {"text after an overlong word joins its last part", "abcdef g", 24, {"abcd", "ef g"}},
      {"at least one character per line", "ab", 3, {"a", "b"}},
      {"line feeds break, blank lines stay", "a\n\nb", 100, {"a", "", "b"}},
      {"empty caption", "", 100, {}},
      {"only spaces", "   ", 100, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WrapText(c.text, c.width, HeadlessWidth), c.lines) << c.what;
  }
}
