// Designed lengths at other densities: the layout's scaling rule, a window moved between
// monitors, and the code's own lengths in the pure window rules.
#include <gtest/gtest.h>

#include "GameForm/Placement.h"
#include "GameForm/TitleTiling.h"
#include "controls/HitTest.h"
#include "ui/DesignScale.h"
#include "ui/Messages.h"

using ui::RescaleLength;
using ui::ScaleDesigned;

namespace {
const int kDensities[] = {96, 120, 144, 168, 192};
}  // namespace

TEST(DesignScale, DesignedLengthsTruncateTowardZeroAfterScaling) {
  struct Case {
    int designed, ppi, expected;
  };
  const Case cases[] = {
      {1134, 96, 1134},  {1134, 120, 1417}, {1134, 144, 1701}, {1134, 168, 1984},
      {1134, 192, 2268}, {691, 120, 863},   {30, 120, 37},     {30, 168, 52},
      {2, 120, 2},       {2, 144, 3},       {-3, 144, -4},     {-3, 120, -3},
      {-11, 120, -13},   {-11, 144, -16},   {0, 192, 0},       {-1000, 168, -1750},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScaleDesigned(c.designed, c.ppi), c.expected) << c.designed << " at " << c.ppi;
  // Far-off positions do not overflow on the way.
  EXPECT_EQ(ScaleDesigned(1'000'000'000, 192), 2'000'000'000);
}

TEST(DesignScale, AMovedLayoutEndsAsIfLaidOutThereFromTheStart) {
  for (int from : kDensities)
    for (int to : kDensities)
      for (int designed = -1200; designed <= 2000; ++designed)
        ASSERT_EQ(RescaleLength(ScaleDesigned(designed, from), from, to),
                  ScaleDesigned(designed, to))
            << designed << " from " << from << " to " << to;
}

TEST(DesignScale, LengthsNoDesignedOneGivesAreScaledInProportion) {
  // At 192 every designed length is even: an odd one came from the code or the user.
  EXPECT_EQ(RescaleLength(1537, 192, 96), 768);
  EXPECT_EQ(RescaleLength(1537, 192, 144), 1152);
  EXPECT_EQ(RescaleLength(1537, 192, 192), 1537);
  EXPECT_EQ(RescaleLength(5, 0, 144), 5);  // no density known: left alone
}

TEST(DesignScale, HitTestEdgesAndCaptionFollowTheDensity) {
  // The game window at 0,0 1000 x 800: edge ring and caption height at each density.
  const controls::HitWindow w{0, 0, 1000, 800};
  struct Case {
    int ppi, edge, caption;
  };
  const Case cases[] = {{96, 2, 30}, {120, 2, 37}, {144, 3, 45}, {168, 3, 52}, {192, 4, 60}};
  for (const Case& c : cases) {
    EXPECT_EQ(controls::GameWindowHitTest(500, c.edge, w, false, c.ppi), ui::HTTOP) << c.ppi;
    EXPECT_EQ(controls::GameWindowHitTest(500, c.edge + 1, w, false, c.ppi), ui::HTCAPTION);
    EXPECT_EQ(controls::GameWindowHitTest(500, c.caption, w, false, c.ppi), ui::HTCAPTION);
    EXPECT_EQ(controls::GameWindowHitTest(500, c.caption + 1, w, false, c.ppi), std::nullopt);
    EXPECT_EQ(controls::GameWindowHitTest(c.edge, 400, w, false, c.ppi), ui::HTLEFT);
    EXPECT_EQ(controls::GameWindowHitTest(c.edge + 1, 400, w, false, c.ppi), std::nullopt);
    EXPECT_EQ(controls::LauncherHitTest(1000 - c.edge, 400, w, c.ppi), ui::HTRIGHT);
    EXPECT_EQ(controls::LauncherHitTest(999 - c.edge, 400, w, c.ppi), ui::HTCAPTION);
    EXPECT_EQ(controls::LauncherHitTest(500, 800 - c.edge, w, c.ppi), ui::HTBOTTOM);
  }
}

TEST(DesignScale, MenuAndDialogOffsetsAndTitleTilesFollowTheDensity) {
  EXPECT_EQ(gameform::MenuOrigin({1000, 100}, 144), (gameform::Point{1000 - 225, 100 + 30}));
  EXPECT_EQ(gameform::MenuOrigin({1000, 100}, 120), (gameform::Point{1000 - 187, 100 + 25}));
  EXPECT_EQ(gameform::CacheDialogOrigin(10, 20, 2000, 192),
            (gameform::Point{10 + 2000 - 720, 20 + 100}));
  EXPECT_EQ(gameform::CacheDialogOrigin(10, 20, 2000, 168),
            (gameform::Point{10 + 2000 - 630, 20 + 87}));
  // A 70-pixel tile at 150 %: 105 wide, the bar's 45 high.
  EXPECT_EQ(
      gameform::TitleTiles(105, 250, 45),
      (std::vector<gameform::TileRect>{{0, 0, 105, 45}, {105, 0, 210, 45}, {210, 0, 250, 45}}));
}
