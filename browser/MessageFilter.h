#pragma once
// The key rules of the application's message hook, apart from the calls they lead to.
#include <cstdint>

namespace browser {

// Ctrl+N, for which a browser would open a new window of its own: a WM_KEYDOWN of the N key
// whose transition state is clear (not a key-up) while Control is down. An auto-repeat (the
// previous state set) is Ctrl+N as well, so a held Ctrl+N never gets through. The one rule of
// the launcher's and the game window's hooks.
bool IsNewWindowKey(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                    bool controlDown);

// Backspace, Left and Right stay with the page: the accelerator translation would take them
// for history navigation.
bool MayTranslateAccelerator(std::uintptr_t key);

enum class GlobalKey { None, Refresh };

struct KeyOutcome {
  GlobalKey action;
  bool handled;
};

// What the game window's hook does with a key-down after the dialog manager had it
// (dialogHandled) and putting the game away did not take it: Enter is never swallowed, F5
// always is; no modifier is looked at.
KeyOutcome GlobalKeyOf(std::uintptr_t key, bool dialogHandled);

}  // namespace browser
