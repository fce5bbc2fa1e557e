#include <gtest/gtest.h>

#include "controls/HitTest.h"
#include "ui/Messages.h"

using controls::GameWindowHitTest;
using controls::HitWindow;
using controls::LauncherHitTest;

namespace {
constexpr int kDefault = -100;  // default processing in the tables below
int Code(std::optional<int> r) {
  return r ? *r : kDefault;
}
}  // namespace

TEST(LauncherHitTest, DesignedWindowTable) {
  const HitWindow w{20, 42, 1134, 691};
  struct Case {
    int x, y, expected;
  };
  const Case cases[] = {
      {1153, 732, ui::HTBOTTOMRIGHT},
      {1152, 600, ui::HTRIGHT},
      {600, 731, ui::HTBOTTOM},
      {20, 42, ui::HTCAPTION},
      {120, 400, ui::HTCAPTION},
      {1200, 300, ui::HTRIGHT},
      {10, 300, kDefault},
      {1151, 600, ui::HTCAPTION},
      {600, 730, ui::HTCAPTION},
      {600, 41, kDefault},
      {1152, 731, ui::HTBOTTOMRIGHT},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Code(LauncherHitTest(c.x, c.y, w)), c.expected) << c.x << "," << c.y;
}

TEST(LauncherHitTest, NegativeScreenCoordinatesKeepTheirSign) {
  EXPECT_EQ(Code(LauncherHitTest(-1000, 300, {-1500, 100, 1134, 691})), ui::HTCAPTION);
  EXPECT_EQ(Code(LauncherHitTest(-1600, 300, {-1500, 100, 1134, 691})), kDefault);
}

TEST(GameWindowHitTest, DesignedWindowTable) {
  const HitWindow w{100, 50, 800, 600};
  struct Case {
    int x, y, normal, maximized;
  };
  const Case cases[] = {
      {100, 50, ui::HTTOPLEFT, ui::HTTOPLEFT},
      {102, 52, ui::HTTOPLEFT, ui::HTTOPLEFT},
      {898, 50, ui::HTTOPRIGHT, ui::HTTOPRIGHT},
      {899, 51, ui::HTTOPRIGHT, ui::HTTOPRIGHT},
      {101, 649, ui::HTBOTTOMLEFT, ui::HTBOTTOMLEFT},
      {899, 649, ui::HTBOTTOMRIGHT, ui::HTBOTTOMRIGHT},
      {100, 300, ui::HTLEFT, ui::HTLEFT},
      {898, 300, ui::HTRIGHT, ui::HTRIGHT},
      {500, 649, ui::HTBOTTOM, ui::HTBOTTOM},
      {500, 51, ui::HTTOP, ui::HTTOP},
      {500, 50, ui::HTCAPTION, kDefault},
      {103, 50, ui::HTCAPTION, kDefault},
      {500, 80, ui::HTCAPTION, kDefault},
      {500, 81, kDefault, kDefault},
      {500, 300, kDefault, kDefault},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Code(GameWindowHitTest(c.x, c.y, w, false)), c.normal) << c.x << "," << c.y;
    EXPECT_EQ(Code(GameWindowHitTest(c.x, c.y, w, true)), c.maximized) << c.x << "," << c.y;
  }
}
