#include "ui/TrayIcon.h"

#include "ui/Menus.h"
#include "ui/platform/Platform.h"

namespace ui {

class TTrayIcon::Bridge final : public TrayIconHost {
 public:
  explicit Bridge(TTrayIcon& icon) : icon_(icon) {}
  void TrayClick() override { icon_.TrayClick(); }
  void TrayDblClick() override { icon_.TrayDblClick(); }
  void TrayContextMenu(TPoint screen) override { icon_.TrayContextMenu(screen); }
  std::vector<NativeMenuItem> TrayMenuItems() override { return icon_.TrayMenuItems(); }
  void TrayMenuItemChosen(int index) override { icon_.TrayMenuItemChosen(index); }
  void TrayNoticeClicked(int id) override { icon_.TrayNoticeClicked(id); }
  void TrayNoticeClosed(int id) override { icon_.TrayNoticeClosed(id); }

 private:
  TTrayIcon& icon_;
};

TTrayIcon::TTrayIcon(TComponent* owner) : TComponent(owner) {
  icon_.OnChange = [this](TObject*) {
    if (native_) native_->SetIcon(icon_.Data());
  };
}

TTrayIcon::~TTrayIcon() = default;

NativeTrayIcon& TTrayIcon::MakeNative() {
  if (!native_) {
    host_ = std::make_unique<Bridge>(*this);
    native_ = CurrentPlatform().CreateTrayIcon(*host_);
    native_->SetIcon(icon_.Data());
    native_->SetHint(hint_);
  }
  return *native_;
}

void TTrayIcon::SetVisible(bool visible) {
  if (visible) MakeNative();
  visible_ = visible;
  if (native_) native_->SetVisible(visible);
}

bool TTrayIcon::Notify(const DesktopNotice& notice, int replaces) {
  try {
    return MakeNative().Notify(notice, replaces);
  } catch (const NotSupported&) {
    return false;  // a backend with no icon at all has no notifications either
  }
}

void TTrayIcon::Withdraw(int id) {
  if (native_) native_->Withdraw(id);
}

void TTrayIcon::SetHint(const String& hint) {
  hint_ = hint;
  if (native_) native_->SetHint(hint);
}

bool TTrayIcon::SetDesignProperty(const String& name, const DesignValue& value) {
  if (name == "Icon")
    icon_.LoadFromResourceName(value.AsString());
  else if (name == "PopupMenu")
    popupMenuName_ = value.AsIdent();
  else
    return SetDesignField(name, value, {{"Hint", &hint_}, {"Visible", &visible_}});
  return true;
}

bool TTrayIcon::SetDesignEvent(const String& name, const std::any& handler) {
  if (name == "OnClick")
    OnClick = std::any_cast<TNotifyEvent>(handler);
  else if (name == "OnDblClick")
    OnDblClick = std::any_cast<TNotifyEvent>(handler);
  else
    return false;
  return true;
}

void TTrayIcon::Loaded() {
  if (!popupMenuName_.empty() && Owner()) {
    PopupMenu = dynamic_cast<TPopupMenu*>(Owner()->FindComponent(popupMenuName_));
    if (!PopupMenu)
      throw EResourceError(Name + ": PopupMenu " + popupMenuName_ + " is not a popup menu here");
  }
  if (visible_) {
    visible_ = false;
    SetVisible(true);
  }
}

void TTrayIcon::TrayClick() {
  if (OnClick) OnClick(this);
}

void TTrayIcon::TrayDblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TTrayIcon::TrayContextMenu(TPoint screen) {
  if (PopupMenu) PopupMenu->Popup(screen.X, screen.Y);
}

std::vector<NativeMenuItem> TTrayIcon::TrayMenuItems() {
  return PopupMenu ? PopupMenu->ItemsToShow() : std::vector<NativeMenuItem>{};
}

void TTrayIcon::TrayMenuItemChosen(int index) {
  if (PopupMenu) PopupMenu->MenuItemChosen(index);
}

void TTrayIcon::TrayNoticeClicked(int id) {
  if (OnNoticeClick) OnNoticeClick(id);
}

void TTrayIcon::TrayNoticeClosed(int id) {
  if (OnNoticeClose) OnNoticeClose(id);
}

}  // namespace ui
