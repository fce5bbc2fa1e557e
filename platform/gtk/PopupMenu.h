#pragma once
// Popup menus as GtkMenu.
#include <memory>

#include "ui/platform/Platform.h"

namespace ui::gtk {

std::unique_ptr<NativePopupMenu> NewPopupMenu(PopupMenuHost& host);

}  // namespace ui::gtk
