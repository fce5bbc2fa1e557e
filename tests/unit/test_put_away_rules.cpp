// Putting the game window away: F9 only after the hand-off, and hide/show never loses it.
#include <gtest/gtest.h>

#include "GameForm/PutAwayRules.h"
#include "ui/Messages.h"

using namespace ui;

TEST(PutAway, OnlyF9AfterTheHandOff) {
  struct Case {
    int key;
    bool armed;
    bool putsAway;
  };
  const Case cases[] = {
      {VK_F9, true, true},      {VK_F9, false, false}, {VK_F5, true, false},
      {VK_RETURN, true, false}, {'A', true, false},    {VK_F9 + 1, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gameform::IsPutAwayKey(std::uintptr_t(c.key), c.armed), c.putsAway)
        << c.key << " " << c.armed;
}

TEST(PutAway, HideShowNeverLosesTheWindow) {
  using gameform::HideShowAction;
  struct Case {
    bool visible, minimized, tray;
    HideShowAction action;
  };
  const Case cases[] = {
      {true, false, true, HideShowAction::HideToTray},
      {true, false, false, HideShowAction::Minimize},
      {false, false, true, HideShowAction::Bring},
      {false, false, false, HideShowAction::Bring},
      {true, true, false, HideShowAction::Bring},
      // A minimised window counts as on the screen: it goes to the notification area.
      {true, true, true, HideShowAction::HideToTray},
      {false, true, true, HideShowAction::Bring},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gameform::HideShowActionFor(c.visible, c.minimized, c.tray), c.action)
        << c.visible << c.minimized << c.tray;
}
