#pragma once
// Notification-area icons and popup menus of the headless platform: recorded, and clicked or
// chosen by tests as a user would.
#include <vector>

#include "ui/platform/Platform.h"

namespace headless {

using namespace ui;

class HeadlessPlatform;

class HeadlessTrayIcon : public NativeTrayIcon {
 public:
  HeadlessTrayIcon(HeadlessPlatform& platform, TrayIconHost& host);
  ~HeadlessTrayIcon() override;
  void SetIcon(const Pixels& icon) override { icon_ = icon; }
  void SetHint(const String& hint) override { hint_ = hint; }
  void SetVisible(bool visible) override { visible_ = visible; }
  bool Notify(const DesktopNotice& notice, int replaces) override;
  void Withdraw(int id) override;

  // ---- for tests ----
  bool IsVisible() const { return visible_; }
  const String& Hint() const { return hint_; }
  const Pixels& Icon() const { return icon_; }
  // The user's clicks; only a visible icon can be clicked.
  void Click();
  void DblClick();
  void RightClick(TPoint screen);
  // The menu as a notification area that draws menus itself reads it, and a choice there.
  std::vector<NativeMenuItem> AreaMenu() const { return host_.TrayMenuItems(); }
  void ChooseFromAreaMenu(int index);
  // Desktop notifications: what was asked (each Notify, with the id it replaces), what is on the
  // desktop now, and the player's click on one or its close there (its handler runs). Nothing
  // is shown while the platform has no NotificationService.
  struct NoticeRecord {
    DesktopNotice notice;
    int replaces;
  };
  const std::vector<NoticeRecord>& NoticesAsked() const { return noticesAsked_; }
  const std::vector<DesktopNotice>& NoticesShown() const { return noticesShown_; }
  const std::vector<int>& NoticesWithdrawn() const { return noticesWithdrawn_; }
  void ClickNotice(int id);
  void CloseNotice(int id);

 private:
  HeadlessPlatform& platform_;
  TrayIconHost& host_;
  Pixels icon_;
  String hint_;
  bool visible_ = false;
  std::vector<NoticeRecord> noticesAsked_;
  std::vector<DesktopNotice> noticesShown_;
  std::vector<int> noticesWithdrawn_;
};

// A popup menu that was opened: what it showed and where it was asked to open.
struct MenuRecord {
  std::vector<NativeMenuItem> items;
  TPoint at;
};

class HeadlessPopupMenu : public NativePopupMenu {
 public:
  HeadlessPopupMenu(HeadlessPlatform& platform, PopupMenuHost& host);
  ~HeadlessPopupMenu() override;
  void Popup(const std::vector<NativeMenuItem>& items, TPoint screen) override;
  PopupMenuHost& Host() const { return host_; }

 private:
  HeadlessPlatform& platform_;
  PopupMenuHost& host_;
};

}  // namespace headless
