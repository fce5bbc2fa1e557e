#pragma once
// The rules of putting the game away, apart from the window they act on.
#include <cstdint>

namespace gameform {

enum class HideShowAction { HideToTray, Minimize, Bring };

// A window on the screen, minimised or not, goes away to the notification area; without one it
// is minimised to the taskbar, so that it can always be brought back, and a minimised or hidden
// window comes back.
HideShowAction HideShowActionFor(bool visible, bool minimized, bool notificationArea);

// F9 puts the game away and brings it back once the game has been handed over (armed); before
// that it is an ordinary key. No modifier is looked at.
bool IsPutAwayKey(std::uintptr_t key, bool armed);

}  // namespace gameform
