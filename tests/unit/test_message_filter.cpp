// Which keys the browser's message filter swallows, hands to accelerators or acts on itself.
#include <gtest/gtest.h>

#include "browser/MessageFilter.h"
#include "ui/Messages.h"

using namespace ui;

TEST(MessageFilter, NewWindowKey) {
  struct Case {
    std::uint32_t message;
    std::uintptr_t key;
    std::intptr_t lParam;
    bool control;
    bool swallowed;
  };
  const std::intptr_t repeat = std::intptr_t(std::int32_t(0x80000000u));
  const Case cases[] = {
      {WM_KEYDOWN, 'N', 0x00310001, true, true},
      {WM_KEYDOWN, 'N', 0x00310001 | repeat, true, false},
      {WM_KEYDOWN, 'N', 0x00310001, false, false},
      {WM_KEYDOWN, 'M', 0x00310001, true, false},
      {WM_KEYUP, 'N', 0x00310001, true, false},
      {WM_CHAR, 14, 0x00310001, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(browser::IsNewWindowKey(c.message, c.key, c.lParam, c.control), c.swallowed)
        << c.message << " " << c.key;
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
