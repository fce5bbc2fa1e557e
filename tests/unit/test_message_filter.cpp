// Which keys the browser's message filter swallows, hands to accelerators or acts on itself.
#include <gtest/gtest.h>

#include "browser/MessageFilter.h"
#include "ui/Messages.h"

using namespace ui;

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
