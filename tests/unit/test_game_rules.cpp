#include <gtest/gtest.h>

#include <algorithm>

#include "EnterForm/LaunchHandoff.h"
#include "GameForm/TitleTiling.h"
#include "GameForm/WindowMode.h"

using namespace enterform;
using namespace gameform;

TEST(LaunchHandoff, TestCutAndRefusal) {
  // handed: what reaches the game window; "" with refused = true: cut but not a web address.
  struct Case {
    int channel;
    const char* address;
    bool handoff;
    const char* cut;
    bool refused;
  };
  const Case cases[] = {
      {15, "client://loadgame|http://s12.game.example/play?sid=12", true,
       "http://s12.game.example/play?sid=12", false},
      // The cut starts at byte 19 wherever the marker is: what it yields here is refused.
      {15, "http://login.example/done?go=client://loadgame|http://game.example/", true,
       "le/done?go=client://loadgame|http://game.example/", true},
      {15, "client://loadgame|x", true, "x", true},
      {15, "client://loadgame|", true, "", true},
      {15, "lient://loadgame|", true, "", true},
      {15, "http://s1.tlvr.game.example/", false, "", false},
      {15, "CLIENT://LOADGAME|http://game.example/", false, "", false},
      {1, "http://s1.tlvr.game.example/enter?sid=1", true,
       "http://s1.tlvr.game.example/enter?sid=1", false},
      {1, "client://loadgame|http://game.example/", false, "", false},
      {1, "http://s1.TLVR.game.example/", false, "", false},
      {1, "javascript:alert('tlvr')", true, "javascript:alert('tlvr')", true},
      {0, "client://loadgame|http://game.example/", true, "http://game.example/", false},
      {16, "client://loadgame|https://game.example:8443/a", true, "https://game.example:8443/a",
       false},
      {6, "client://loadgame|HTTPS://Game.Example/", true, "HTTPS://Game.Example/", false},
      {15, "client://loadgame|javascript:alert(1)", true, "javascript:alert(1)", true},
      {15, "client://loadgame|file:///etc/passwd", true, "file:///etc/passwd", true},
      {15, "client://loadgame|data:text/html,hi", true, "data:text/html,hi", true},
      {15, "client://loadgame|ftp://game.example/", true, "ftp://game.example/", true},
      {15, "client://loadgame|http:///nohost", true, "http:///nohost", true},
      {15, "client://loadgame|http://", true, "http://", true},
      {15, "client://loadgame| http://game.example/", true, " http://game.example/", true},
      {15, "client://loadgame|http://game.example/a b", true, "http://game.example/a b", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.channel) + " " + c.address);
    const auto cut = HandoffAddress(c.channel, c.address);
    ASSERT_EQ(cut.has_value(), c.handoff);
    if (!cut) continue;
    EXPECT_EQ(*cut, c.cut);
    EXPECT_EQ(IsGameAddress(*cut), !c.refused);
  }
}

TEST(LaunchHandoff, MessagesShortenLongAddressesOnCharacterBoundaries) {
  EXPECT_EQ(ShortenForMessage("javascript:x", 80), "javascript:x");
  EXPECT_EQ(ShortenForMessage("abcdefghij", 10), "abcdefghij");
  EXPECT_EQ(ShortenForMessage("abcdefghijk", 10), "abcdefg...");
  // Three-byte characters are never split.
  EXPECT_EQ(ShortenForMessage("游戏游戏游戏", 5), "游戏...");
}

TEST(WindowMode, RestoredPlacementForWorkAreas) {
  // Restored size after the 800 x 600 minimum, and where restore centres it.
  struct Case {
    WorkRect work;
    int width, height, left, top;
  };
  const Case cases[] = {
      {{0, 0, 1920, 1040}, 1536, 832, 192, 104},
      {{0, 0, 1366, 728}, 1092, 600, 137, 64},
      {{0, 0, 900, 700}, 800, 600, 50, 50},
      {{0, 0, 780, 560}, 800, 600, -10, -20},
      {{0, 0, 1280, 984}, 1024, 787, 128, 98},
      // A taskbar at the left or top: centred in the work area, not on the screen.
      {{60, 0, 1860, 1080}, 1488, 864, 60 + 186, 108},
      {{0, 40, 1920, 1040}, 1536, 832, 192, 40 + 104},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.work.Width) + "x" + std::to_string(c.work.Height));
    const int w = std::max(800, RestoredExtent(c.work.Width, 0.8f));
    const int h = std::max(600, RestoredExtent(c.work.Height, 0.8f));
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    EXPECT_EQ(CentredOrigin(c.work.Left, c.work.Width, w), c.left);
    EXPECT_EQ(CentredOrigin(c.work.Top, c.work.Height, h), c.top);
  }
  EXPECT_EQ(RestoredExtent(1920, 0.8f), 1536);
  EXPECT_EQ(RestoredExtent(1366, 0.8f), 1092);
  EXPECT_EQ(RestoredExtent(1040, 0.8f), 832);
  EXPECT_EQ(CentredOrigin(0, 797, 800), -1);  // -3 * 0.5 truncates toward zero
}

TEST(WindowMode, ModesAndWorkAreaFallback) {
  struct Case {
    int mode;
    bool maximized;
    ModeAction action;
  };
  const Case cases[] = {
      {0, false, ModeAction::Restore},  {0, true, ModeAction::Restore},
      {1, false, ModeAction::Maximize}, {1, true, ModeAction::Maximize},
      {2, false, ModeAction::Maximize}, {2, true, ModeAction::Restore},
      {5, false, ModeAction::None},     {-1, true, ModeAction::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ActionForMode(c.mode, c.maximized), c.action) << c.mode << " " << c.maximized;
  EXPECT_EQ(UsableWorkArea({60, 0, 1860, 1080}, 1920, 1080), (WorkRect{60, 0, 1860, 1080}));
  EXPECT_EQ(UsableWorkArea({0, 0, 0, 0}, 1920, 1080), (WorkRect{0, 0, 1920, 1080}));
  EXPECT_EQ(UsableWorkArea({10, 10, 10, 10}, 1280, 1024), (WorkRect{10, 10, 10, 10}));
}

TEST(TitleTiling, RectanglesForBarWidths) {
  const auto wide = TitleTiles(70, 1532);
  ASSERT_EQ(wide.size(), 22u);
  for (std::size_t i = 0; i < 21; ++i)
    EXPECT_EQ(wide[i], (TileRect{int(i) * 70, 0, int(i) * 70 + 70, 30})) << i;
  EXPECT_EQ(wide.back(), (TileRect{1470, 0, 1532, 30}));

  const auto exact = TitleTiles(70, 1400);
  ASSERT_EQ(exact.size(), 20u);
  EXPECT_EQ(exact.back(), (TileRect{1330, 0, 1400, 30}));

  EXPECT_EQ(TitleTiles(70, 50), (std::vector<TileRect>{{0, 0, 50, 30}}));
  EXPECT_TRUE(TitleTiles(70, 0).empty());

  const auto stuck = TitleTiles(0, 500);
  ASSERT_EQ(stuck.size(), 401u);
  EXPECT_TRUE(std::all_of(stuck.begin(), stuck.end(), [](const TileRect& r) {
    return r == TileRect{0, 0, 0, 30};
  }));
}
