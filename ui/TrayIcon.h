#pragma once
// The notification-area icon. Its native icon is made when it is first shown or first sends a
// desktop notification, so a backend or a desktop without a notification area costs nothing
// until the icon is wanted.
#include <functional>
#include <memory>

#include "ui/Bitmap.h"
#include "ui/Component.h"
#include "ui/Events.h"
#include "ui/PageNotice.h"

namespace ui {

class NativeTrayIcon;
class TPopupMenu;
struct NativeMenuItem;

class TTrayIcon : public TComponent {
 public:
  explicit TTrayIcon(TComponent* owner);
  ~TTrayIcon() override;

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  const String& Hint() const { return hint_; }
  void SetHint(const String& hint);
  TBitmap& Icon() { return icon_; }
  // Opens on a right click at the pointer; not owned.
  TPopupMenu* PopupMenu = nullptr;

  // Left click, released on the icon.
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;

  // A desktop notification with the client's icon and name (NativeTrayIcon::Notify), in place of
  // the one shown as replaces (0: none). The native icon is made for it if need be, but not
  // shown: whether the icon appears for it is the backend's business. False, and nothing shown,
  // when the desktop has no notification service.
  bool Notify(const DesktopNotice& notice, int replaces = 0);
  // Takes one shown by Notify off the desktop.
  void Withdraw(int id);
  // The player clicked one shown by Notify, or it was closed or expired on the desktop.
  std::function<void(int id)> OnNoticeClick;
  std::function<void(int id)> OnNoticeClose;

  bool SetDesignProperty(const String& name, const DesignValue& value) override;
  bool SetDesignEvent(const String& name, const std::any& handler) override;
  void Loaded() override;

  // What the backend reports (its TrayIconHost hands it on).
  void TrayClick();
  void TrayDblClick();
  void TrayContextMenu(TPoint screen);
  std::vector<NativeMenuItem> TrayMenuItems();
  void TrayMenuItemChosen(int index);
  void TrayNoticeClicked(int id);
  void TrayNoticeClosed(int id);

 private:
  NativeTrayIcon& MakeNative();
  class Bridge;
  std::unique_ptr<Bridge> host_;  // outlives native_, which reports to it
  std::unique_ptr<NativeTrayIcon> native_;
  TBitmap icon_;
  String hint_;
  String popupMenuName_;
  bool visible_ = false;
};

}  // namespace ui
