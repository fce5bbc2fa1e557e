#include "platform/headless/HeadlessShell.h"

#include "platform/headless/HeadlessPlatform.h"

namespace headless {

HeadlessTrayIcon::HeadlessTrayIcon(HeadlessPlatform& platform, TrayIconHost& host)
    : platform_(platform), host_(host) {
  platform_.RegisterTrayIcon(this);
}

HeadlessTrayIcon::~HeadlessTrayIcon() {
  platform_.UnregisterTrayIcon(this);
}

void HeadlessTrayIcon::Click() {
  if (!visible_) throw Exception("The notification-area icon is not shown");
  host_.TrayClick();
}

void HeadlessTrayIcon::DblClick() {
  if (!visible_) throw Exception("The notification-area icon is not shown");
  host_.TrayDblClick();
}

void HeadlessTrayIcon::RightClick(TPoint screen) {
  if (!visible_) throw Exception("The notification-area icon is not shown");
  host_.TrayContextMenu(screen);
}

void HeadlessTrayIcon::ChooseFromAreaMenu(int index) {
  if (!visible_) throw Exception("The notification-area icon is not shown");
  host_.TrayMenuItemChosen(index);
}

HeadlessPopupMenu::HeadlessPopupMenu(HeadlessPlatform& platform, PopupMenuHost& host)
    : platform_(platform), host_(host) {}

HeadlessPopupMenu::~HeadlessPopupMenu() {
  platform_.MenuGone(this);
}

void HeadlessPopupMenu::Popup(const std::vector<NativeMenuItem>& items, TPoint screen) {
  platform_.MenuOpened(this, {items, screen});
}

}  // namespace headless
