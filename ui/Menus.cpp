#include "ui/Menus.h"

#include <algorithm>

#include "ui/platform/Platform.h"

namespace ui {

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
  if (menu_) menu_->Remove(this);
  if (parent_) std::erase(parent_->items_, this);
  for (TMenuItem* item : items_) item->parent_ = nullptr;
}

void TMenuItem::Add(TMenuItem* item) {
  item->parent_ = this;
  items_.push_back(item);
}

bool TMenuItem::InsertDesignChild(TComponent* child) {
  auto* item = dynamic_cast<TMenuItem*>(child);
  if (!item) return false;
  Add(item);
  return true;
}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}

bool TMenuItem::SetDesignProperty(const String& name, const DesignValue& value) {
  return SetDesignField(name, value,
                        {{"Caption", &Caption},
                         {"ShortCut", &ShortCut},
                         {"AutoCheck", &Checkable},
                         {"Checked", &Checked}});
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
  // An item sits in one menu at a time; adding it again to the same menu moves it to the end.
  if (item->menu_) item->menu_->Remove(item);
  item->menu_ = this;
  items_.push_back(item);
}

void TPopupMenu::Remove(TMenuItem* item) {
  std::erase(items_, item);
  // Blanked rather than erased, so later indexes hold: with A, B, C shown and B removed, index 2
  // still picks C and index 1 does nothing.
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

namespace {

// The items as shown, and in shown the item of each number (see NativeMenuItem).
std::vector<NativeMenuItem> Shown(const std::vector<TMenuItem*>& items,
                                  std::vector<TMenuItem*>& shown) {
  std::vector<NativeMenuItem> out;
  for (TMenuItem* item : items) {
    shown.push_back(item);
    NativeMenuItem native{item->Caption, ShortCutToText(item->ShortCut)};
    native.checkable = item->Checkable || item->Checked;
    native.checked = item->Checked;
    native.items = Shown(item->Items(), shown);
    out.push_back(std::move(native));
  }
  return out;
}

}  // namespace

std::vector<NativeMenuItem> TPopupMenu::ItemsToShow() {
  shown_.clear();
  return Shown(items_, shown_);
}

void TPopupMenu::MenuItemChosen(int index) {
  if (index < 0 || std::size_t(index) >= shown_.size() || !shown_[std::size_t(index)]) return;
  shown_[std::size_t(index)]->Click();
}

}  // namespace ui
