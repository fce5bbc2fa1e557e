#include "platform/headless/HeadlessShell.h"

#include <algorithm>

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

bool HeadlessTrayIcon::Notify(const DesktopNotice& notice, int replaces) {
  noticesAsked_.push_back({notice, replaces});
  if (!platform_.NotificationService) return false;
  std::erase_if(noticesShown_, [replaces](const DesktopNotice& n) { return n.id == replaces; });
  noticesShown_.push_back(notice);
  return true;
}

void HeadlessTrayIcon::Withdraw(int id) {
  noticesWithdrawn_.push_back(id);
  std::erase_if(noticesShown_, [id](const DesktopNotice& n) { return n.id == id; });
}

void HeadlessTrayIcon::ClickNotice(int id) {
  if (std::none_of(noticesShown_.begin(), noticesShown_.end(),
                   [id](const DesktopNotice& n) { return n.id == id; }))
    throw Exception("No such notification on the desktop");
  host_.TrayNoticeClicked(id);
}

void HeadlessTrayIcon::CloseNotice(int id) {
  const auto removed =
      std::erase_if(noticesShown_, [id](const DesktopNotice& n) { return n.id == id; });
  if (removed == 0) throw Exception("No such notification on the desktop");
  host_.TrayNoticeClosed(id);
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
