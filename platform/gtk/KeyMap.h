#pragma once
// GDK key values to the Win32 virtual-key numbers that TMsg carries.

namespace ui::gtk {

// The virtual key of a GDK key value, 0 when it has none. Letters map to 'A'..'Z' whatever
// their case; modifiers map to the generic codes (VK_SHIFT, VK_CONTROL, VK_MENU).
int VirtualKeyFromKeyval(unsigned keyval);

// The left/right-specific code of a modifier key (VK_LSHIFT...), 0 for other keys.
int SidedVirtualKeyFromKeyval(unsigned keyval);

}  // namespace ui::gtk
