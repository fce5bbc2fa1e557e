#pragma once
// Notification-area icons through the XEmbed system tray.
#include <memory>

#include "ui/platform/Platform.h"

namespace ui::gtk {

// Whether an XEmbed tray manager owns the system tray selection of the default screen.
bool SystemTrayPresent();

std::unique_ptr<NativeTrayIcon> NewTrayIcon(TrayIconHost& host);

}  // namespace ui::gtk
