#include "ui/Menus.h"

#include <algorithm>

#include "ui/platform/Platform.h"

namespace ui {

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
  if (menu_) menu_->Remove(this);
}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}

bool TMenuItem::SetDesignProperty(const String& name, const DesignValue& value) {
  if (name == "Caption")
    Caption = value.AsString();
  else if (name == "ShortCut")
    ShortCut = value.AsInt();
  else
    return false;
  return true;
}

bool TMenuItem::SetDesignEvent(const String& name, const std::any& handler) {
  if (name != "OnClick") return false;
  OnClick = std::any_cast<TNotifyEvent>(handler);
  return true;
}

class TPopupMenu::Bridge final : public PopupMenuHost {
 public:
  explicit Bridge(TPopupMenu& menu) : menu_(menu) {}
  void MenuItemChosen(int index) override { menu_.MenuItemChosen(index); }

 private:
  TPopupMenu& menu_;
};

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner) {}

TPopupMenu::~TPopupMenu() {
  for (TMenuItem* item : items_) item->menu_ = nullptr;
}

void TPopupMenu::Add(TMenuItem* item) {
  if (item->menu_) item->menu_->Remove(item);
  item->menu_ = this;
  items_.push_back(item);
}

void TPopupMenu::Remove(TMenuItem* item) {
  std::erase(items_, item);
  std::replace(shown_.begin(), shown_.end(), item, static_cast<TMenuItem*>(nullptr));
  item->menu_ = nullptr;
}

bool TPopupMenu::InsertDesignChild(TComponent* child) {
  auto* item = dynamic_cast<TMenuItem*>(child);
  if (!item) return false;
  Add(item);
  return true;
}

void TPopupMenu::Popup(int x, int y) {
  if (!native_) {
    host_ = std::make_unique<Bridge>(*this);
    native_ = CurrentPlatform().CreatePopupMenu(*host_);
  }
  native_->Popup(ItemsToShow(), {x, y});
}

std::vector<NativeMenuItem> TPopupMenu::ItemsToShow() {
  std::vector<NativeMenuItem> items;
  for (const TMenuItem* item : items_)
    items.push_back({item->Caption, ShortCutToText(item->ShortCut)});
  shown_ = items_;
  return items;
}

void TPopupMenu::MenuItemChosen(int index) {
  if (index < 0 || std::size_t(index) >= shown_.size() || !shown_[std::size_t(index)]) return;
  shown_[std::size_t(index)]->Click();
}

}  // namespace ui
