#pragma once
// Popup menus: built afresh for each Popup and tracked modally; the choice is handed to the
// host after the menu has closed.
#include "ui/platform/Platform.h"

#include "platform/win32/HelperWindow.h"

namespace ui::win32 {

class Win32PopupMenu : public NativePopupMenu {
 public:
  explicit Win32PopupMenu(PopupMenuHost& host);
  void Popup(const std::vector<NativeMenuItem>& items, TPoint screen) override;

 private:
  PopupMenuHost& host_;
  // The menu's owner: it must be the foreground window, or the menu stays open when the
  // user clicks elsewhere (notably when opened from a notification-area icon).
  HelperWindow owner_;
};

}  // namespace ui::win32
