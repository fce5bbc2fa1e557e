#pragma once
// GDK key values and key events to the Win32 virtual-key numbers that TMsg carries, and to
// the library's KeyInput.
#include <gdk/gdk.h>

#include "ui/platform/NativeInput.h"

namespace ui::gtk {

// The virtual key of a GDK key value, 0 when it has none. Letters map to 'A'..'Z' whatever
// their case; modifiers map to the generic codes (VK_SHIFT, VK_CONTROL, VK_MENU).
int VirtualKeyFromKeyval(unsigned keyval);

// The left/right-specific code of a modifier key (VK_LSHIFT...), 0 for other keys.
int SidedVirtualKeyFromKeyval(unsigned keyval);

// The virtual key of a key event: a printable key by what it types unshifted in the first
// layout group, as Win32 names it.
int VirtualKeyOf(const GdkEventKey& key);

// What a key event reports itself: its key, press or release, Alt held (the event's state is
// the modifiers before it) and the scan code. The window, the previous state, the pointer and
// the time are the event loop's to fill in.
KeyInput KeyInputOf(const GdkEventKey& key);

}  // namespace ui::gtk
