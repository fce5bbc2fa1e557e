// The shortcut text menus show beside their items.
#include <gtest/gtest.h>

#include "ui/Menus.h"

using namespace ui;

TEST(Menus, ShortCutText) {
  struct Case {
    int shortCut;
    const char* text;
  };
  const Case cases[] = {
      {116, "F5"},
      {120, "F9"},
      {0x4000 | 'N', "Ctrl+N"},
      {0x2000 | 112, "Shift+F1"},
      {0x8000 | 13, "Alt+Enter"},
      {0, ""},
      {135, "F24"},
      {136, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortCutToText(c.shortCut), c.text) << c.shortCut;
}
