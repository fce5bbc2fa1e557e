#pragma once
// Popup menus: items with a caption, a shortcut shown beside it and a click event.
#include <memory>
#include <vector>

#include "ui/Component.h"
#include "ui/Events.h"

namespace ui {

class NativePopupMenu;
class TPopupMenu;
struct NativeMenuItem;

// A virtual-key code with Ctrl/Shift/Alt flags; shown beside the item, never acted upon here.
using TShortCut = int;

// "F5", "Ctrl+N", "": the text a menu shows for a shortcut.
String ShortCutToText(TShortCut shortCut);

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;

  String Caption;
  TShortCut ShortCut = 0;
  // A check item (AutoCheck in the designed form: shown with a place for its mark), checked
  // or not; the click handler sets Checked.
  bool Checkable = false;
  bool Checked = false;
  TNotifyEvent OnClick;
  TPopupMenu* Menu() const { return menu_; }
  void Click();
  // The submenu's items (not owned), in order.
  const std::vector<TMenuItem*>& Items() const { return items_; }
  void Add(TMenuItem* item);

  bool SetDesignProperty(const String& name, const DesignValue& value) override;
  bool SetDesignEvent(const String& name, const std::any& handler) override;
  bool InsertDesignChild(TComponent* child) override;

 private:
  friend class TPopupMenu;
  TPopupMenu* menu_ = nullptr;
  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;
};

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;

  const std::vector<TMenuItem*>& Items() const { return items_; }
  // Takes item into this menu (not its ownership).
  void Add(TMenuItem* item);
  void Remove(TMenuItem* item);
  // Opens the menu with its top-left corner at this screen point; the platform keeps it on
  // the screen. The chosen item's OnClick runs when the user picks one.
  void Popup(int x, int y);
  // The items for a menu the platform shows on its own (a notification area's); a choice
  // comes back to MenuItemChosen as after Popup.
  std::vector<NativeMenuItem> ItemsToShow();

  bool InsertDesignChild(TComponent* child) override;
  // The user picked the item at this index of the last Popup or ItemsToShow.
  void MenuItemChosen(int index);

 private:
  // The PopupMenuHost the backend reports the choice to.
  class Bridge;
  std::unique_ptr<Bridge> host_;
  std::vector<TMenuItem*> items_;
  std::unique_ptr<NativePopupMenu> native_;
  // The items as they were when the menu opened; a choice refers to these.
  std::vector<TMenuItem*> shown_;
};

}  // namespace ui
