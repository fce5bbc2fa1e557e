// Where the game window's menu and cache dialog open, from its buttons and bounds.
#include <gtest/gtest.h>

#include "GameForm/Placement.h"

TEST(GamePlacement, MenuAndDialog) {
  using gameform::Point;
  struct MenuCase {
    Point minimise;
    Point menu;
  };
  const MenuCase menus[] = {
      {{1432, 102}, {1282, 122}},
      {{31, 0}, {-119, 20}},  // near the left edge: the platform keeps it on the screen
      {{-200, -10}, {-350, 10}},
  };
  for (const MenuCase& c : menus) EXPECT_EQ(gameform::MenuOrigin(c.minimise), c.menu);

  struct DialogCase {
    int left, top, width;
    Point dialog;
  };
  const DialogCase dialogs[] = {
      {100, 100, 1536, {1276, 150}},
      {0, 0, 800, {440, 50}},
      {-50, -60, 300, {-110, -10}},
  };
  for (const DialogCase& c : dialogs)
    EXPECT_EQ(gameform::CacheDialogOrigin(c.left, c.top, c.width), c.dialog) << c.left;
}
