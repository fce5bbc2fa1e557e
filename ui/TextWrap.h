#pragma once
// Breaking a caption into lines that fit a width, for labels with word wrap.
#include <functional>
#include <vector>

#include "ui/Types.h"

namespace ui {

// The width in pixels a line of text takes, as the canvas that draws it measures it.
using TextWidth = std::function<int(const String& text)>;

// Lines of text, each at most width wide where a break allows it: breaks at spaces (which are
// dropped at the break), before and after any CJK character, and at line feeds; a word wider
// than the width on its own is cut between characters. An empty text has no lines.
std::vector<String> WrapText(const String& text, int width, const TextWidth& widthOf);

}  // namespace ui
