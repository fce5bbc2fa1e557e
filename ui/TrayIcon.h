#pragma once
// The notification-area icon. Its native icon is made when it is first shown, so a backend or a
// desktop without a notification area costs nothing until the icon is wanted.
#include <memory>

#include "ui/Bitmap.h"
#include "ui/Component.h"
#include "ui/Events.h"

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

  bool SetDesignProperty(const String& name, const DesignValue& value) override;
  bool SetDesignEvent(const String& name, const std::any& handler) override;
  void Loaded() override;

  // What the backend reports (its TrayIconHost hands it on).
  void TrayClick();
  void TrayDblClick();
  void TrayContextMenu(TPoint screen);
  std::vector<NativeMenuItem> TrayMenuItems();
  void TrayMenuItemChosen(int index);

 private:
  class Bridge;
  std::unique_ptr<Bridge> host_;  // outlives native_, which reports to it
  std::unique_ptr<NativeTrayIcon> native_;
  TBitmap icon_;
  String hint_;
  String popupMenuName_;
  bool visible_ = false;
};

}  // namespace ui
