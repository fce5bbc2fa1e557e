#pragma once
// The backend's GDK event handler: input becomes TMsg for the application's hook.

#include "ui/Messages.h"

namespace ui::gtk {

void InstallEventHandler();
void RemoveEventHandler();

// The dialog manager's part for a key message the hook is looking at: when msg is aimed at
// window or a widget inside it, the key goes to GTK now (and not again after the hook).
bool DeliverHookedKey(NativeHandle window, const TMsg& msg);

}  // namespace ui::gtk
