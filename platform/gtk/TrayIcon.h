#pragma once
// Notification-area icons: StatusNotifierItems where a panel shows them, else through the
// XEmbed system tray.
#include <memory>

#include "ui/platform/Platform.h"

namespace ui::gtk {

class NotifierWatch;

// Whether an XEmbed tray manager owns the system tray selection of the default screen.
bool SystemTrayPresent();

std::unique_ptr<NativeTrayIcon> NewTrayIcon(TrayIconHost& host,
                                            std::shared_ptr<NotifierWatch> watch);

}  // namespace ui::gtk
