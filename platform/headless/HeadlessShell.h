#pragma once
// Notification-area icons and popup menus of the headless platform: recorded, and clicked or
// chosen by tests as a user would.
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

 private:
  HeadlessPlatform& platform_;
  TrayIconHost& host_;
  Pixels icon_;
  String hint_;
  bool visible_ = false;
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
