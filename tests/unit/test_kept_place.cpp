// Whether a kept game window may open where it was: its title bar at least half on a work area.
#include <gtest/gtest.h>

#include "GameForm/Placement.h"

using gameform::MonitorForTitleBar;
using gameform::WorkRect;

TEST(KeptPlace, TheTitleBarMustLieAtLeastHalfOnAWorkArea) {
  // A 1920 x 1040 main monitor and a 1280 x 984 one to its left, a little lower.
  const std::vector<WorkRect> two{{0, 0, 1920, 1040}, {-1280, 40, 1280, 984}};
  const struct {
    const char* what;
    WorkRect window;
    std::optional<std::size_t> on;
  } cases[] = {
      {"inside the main one", {192, 104, 1536, 832}, 0},
      {"inside the left one", {-1200, 100, 1000, 700}, 1},
      {"across both, more on the left", {-900, 100, 1200, 700}, 1},
      {"across both, more on the main one", {-300, 100, 1200, 700}, 0},
      {"exactly half off the right edge", {1320, 100, 1200, 700}, 0},
      {"more than half off the right edge", {1321, 100, 1200, 700}, std::nullopt},
      {"the bar above the left monitor's top, which is lower",
       {-1200, 10, 1000, 700},
       std::nullopt},
      {"the bar half below the main one's bottom", {100, 1024, 800, 600}, 0},
      {"the bar below the work area (behind a taskbar)", {100, 1030, 800, 600}, std::nullopt},
      {"where a monitor was", {2200, 100, 1000, 700}, std::nullopt},
      {"far away", {-100000, -100000, 800, 600}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(MonitorForTitleBar(c.window, 32, two), c.on) << c.what;
  EXPECT_EQ(MonitorForTitleBar({0, 0, 800, 600}, 32, {}), std::nullopt) << "no monitor";
  EXPECT_EQ(MonitorForTitleBar({0, 0, 0, 600}, 32, two), std::nullopt) << "no width";
}

#include "GameForm/ZoomRules.h"

TEST(ZoomKeys, OnlyCtrlWithoutAltAndTheZoomKeys) {
  using gameform::ZoomAction;
  using gameform::ZoomKeyAction;
  const struct {
    std::uintptr_t key;
    bool ctrl, alt;
    std::optional<ZoomAction> action;
  } cases[] = {
      {0xBB, true, false, ZoomAction::In},   {0x6B, true, false, ZoomAction::In},
      {0xBD, true, false, ZoomAction::Out},  {0x6D, true, false, ZoomAction::Out},
      {'0', true, false, ZoomAction::Reset}, {0x60, true, false, ZoomAction::Reset},
      {0xBB, false, false, std::nullopt},    {0xBB, true, true, std::nullopt},
      {'0', false, false, std::nullopt},     {'N', true, false, std::nullopt},
      {0x61, true, false, std::nullopt},     {0x76, true, false, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ZoomKeyAction(c.key, c.ctrl, c.alt), c.action) << c.key << c.ctrl << c.alt;
}
