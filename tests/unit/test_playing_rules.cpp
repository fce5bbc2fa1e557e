#include <gtest/gtest.h>

#include "CleanCache/CleanCacheRules.h"
#include "GameForm/Placement.h"
#include "GameForm/PutAwayRules.h"
#include "browser/MessageFilter.h"
#include "ui/Menus.h"
#include "ui/Messages.h"

using namespace ui;

TEST(CacheDialog, YesTest) {
  // lowered stands for the platform's lower-casing of text.
  struct Case {
    const char* text;
    const char* lowered;
    bool enabled;
  };
  const Case cases[] = {
      {"yes", "yes", true},
      {"YES", "yes", true},
      {"Yes", "yes", true},
      {"yEs", "yes", true},
      {"yes ", "yes ", false},
      {" yes", " yes", false},
      {"yess", "yess", false},
      {"ye", "ye", false},
      {"", "", false},
      {"no", "no", false},
      {"ｙｅｓ", "ｙｅｓ", false},  // full-width letters are other characters
      // A lower-casing that made "yes" out of more than three units still does not count.
      {"y\xC3\xA9s\xC3\xA9", "yes", false},
      // One character outside the basic plane is two UTF-16 units.
      {"ye\xF0\x9F\x98\x80", "yes", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cleancache::ConfirmsPurge(c.text, c.lowered), c.enabled) << c.text;
}

TEST(MessageFilter, NewWindowKey) {
  // The N key's scan code with a repeat count of one, then the state bits as a keyboard sets
  // them: a first key-down, an auto-repeat, a key-up.
  constexpr std::intptr_t kPressed = 0x00310001;
  constexpr std::intptr_t kRepeated = kPressed | kKeyPreviousState;
  constexpr std::intptr_t kReleased = kPressed | kKeyPreviousState | kKeyTransitionState;
  struct Case {
    const char* what;
    std::uint32_t message;
    std::uintptr_t key;
    std::intptr_t lParam;
    bool control;
    bool swallowed;
  };
  const Case cases[] = {
      {"pressed", WM_KEYDOWN, 'N', kPressed, true, true},
      {"held: every repeat", WM_KEYDOWN, 'N', kRepeated, true, true},
      {"transition state set", WM_KEYDOWN, 'N', kPressed | kKeyTransitionState, true, false},
      {"without Control", WM_KEYDOWN, 'N', kPressed, false, false},
      {"repeated without Control", WM_KEYDOWN, 'N', kRepeated, false, false},
      {"another key", WM_KEYDOWN, 'M', kPressed, true, false},
      {"released", WM_KEYUP, 'N', kReleased, true, false},
      {"with Alt too", WM_SYSKEYDOWN, 'N', kPressed | kKeyContextAlt, true, false},
      {"its character", WM_CHAR, 14, kPressed, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(browser::IsNewWindowKey(c.message, c.key, c.lParam, c.control), c.swallowed)
        << c.what;
}

TEST(MessageFilter, AcceleratorKeys) {
  for (int key : {VK_BACK, VK_LEFT, VK_RIGHT})
    EXPECT_FALSE(browser::MayTranslateAccelerator(std::uintptr_t(key))) << key;
  for (int key :
       {int(VK_RETURN), int(VK_UP), int(VK_DOWN), int(VK_F5), int(VK_F9), int('A'), int(VK_ESCAPE)})
    EXPECT_TRUE(browser::MayTranslateAccelerator(std::uintptr_t(key))) << key;
}

TEST(MessageFilter, GlobalKeys) {
  using browser::GlobalKey;
  struct Case {
    int key;
    bool dialog;
    GlobalKey action;
    bool handled;
  };
  const Case cases[] = {
      {VK_RETURN, true, GlobalKey::None, false},
      {VK_RETURN, false, GlobalKey::None, false},
      {VK_F5, false, GlobalKey::Refresh, true},
      {VK_F5, true, GlobalKey::Refresh, true},
      // F9 before the hand-off: putting away did not take it, an ordinary key.
      {VK_F9, false, GlobalKey::None, false},
      {VK_F9, true, GlobalKey::None, true},
      {'A', true, GlobalKey::None, true},
      {'A', false, GlobalKey::None, false},
      {VK_F5 + 1, false, GlobalKey::None, false},
  };
  for (const Case& c : cases) {
    const auto outcome = browser::GlobalKeyOf(std::uintptr_t(c.key), c.dialog);
    EXPECT_EQ(outcome.action, c.action) << c.key << " " << c.dialog;
    EXPECT_EQ(outcome.handled, c.handled) << c.key << " " << c.dialog;
  }
}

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
