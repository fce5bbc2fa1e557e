#pragma once
// The notification-area icon. Its native icon is made when it is first shown, so a backend or a
// desktop without a notification area costs nothing until the icon is wanted.
#include <memory>

#include "ui/Bitmap.h"
#include "ui/Component.h"
#include "ui/Events.h"
#include "ui/platform/Platform.h"

namespace ui {

class TPopupMenu;

class TTrayIcon : public TComponent, public TrayIconHost {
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

  // TrayIconHost
  void TrayClick() override;
  void TrayDblClick() override;
  void TrayContextMenu(TPoint screen) override;
  std::vector<NativeMenuItem> TrayMenuItems() override;
  void TrayMenuItemChosen(int index) override;

 private:
  std::unique_ptr<NativeTrayIcon> native_;
  TBitmap icon_;
  String hint_;
  String popupMenuName_;
  bool visible_ = false;
};

}  // namespace ui
