#pragma once
// Notification-area icons: StatusNotifierItems where a panel shows them, else through the
// XEmbed system tray.
#include <memory>

#include "ui/platform/Platform.h"

namespace ui::gtk {

class DesktopNotices;
class NotifierWatch;

// Whether an XEmbed tray manager owns the system tray selection of the default screen.
bool SystemTrayPresent();

// notices: the desktop notifications the icon shows (Notify, Withdraw).
std::unique_ptr<NativeTrayIcon> NewTrayIcon(TrayIconHost& host,
                                            std::shared_ptr<NotifierWatch> watch,
                                            std::shared_ptr<DesktopNotices> notices);

}  // namespace ui::gtk
