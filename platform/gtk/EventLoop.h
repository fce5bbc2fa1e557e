#pragma once
// The backend's GDK event handler: input becomes TMsg for the application's hook.

namespace ui::gtk {

void InstallEventHandler();
void RemoveEventHandler();

}  // namespace ui::gtk
