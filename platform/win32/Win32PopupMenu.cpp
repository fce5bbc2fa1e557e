#include "ui/Exception.h"

#include "platform/win32/HResultText.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32PopupMenu.h"

namespace ui::win32 {

namespace {
class Menu {
 public:
  Menu() : menu_(::CreatePopupMenu()) {}
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;
  ~Menu() {
    if (menu_) DestroyMenu(menu_);
  }
  HMENU Get() const { return menu_; }

 private:
  HMENU menu_;
};
// Command 0 means "nothing chosen", so item number n is command n + 1; a submenu is numbered
// right after its item. A submenu appended belongs to its menu and goes with it.
void Append(HMENU menu, const std::vector<NativeMenuItem>& items, UINT_PTR& next) {
  for (const NativeMenuItem& item : items) {
    std::wstring text = Widen(item.caption);
    if (!item.shortCut.empty()) text += L"\t" + Widen(item.shortCut);
    const UINT_PTR command = ++next;
    if (item.items.empty()) {
      AppendMenuW(menu, MF_STRING | (item.checked ? MF_CHECKED : MF_UNCHECKED), command,
                  text.c_str());
      continue;
    }
    HMENU submenu = ::CreatePopupMenu();
    if (!submenu) continue;
    Append(submenu, item.items, next);
    if (!AppendMenuW(menu, MF_POPUP, UINT_PTR(submenu), text.c_str())) DestroyMenu(submenu);
  }
}

}  // namespace

Win32PopupMenu::Win32PopupMenu(PopupMenuHost& host)
    : host_(host), owner_([](UINT, WPARAM, LPARAM) { return std::optional<LRESULT>(); }) {}

void Win32PopupMenu::Popup(const std::vector<NativeMenuItem>& items, TPoint screen) {
  Menu menu;
  if (!menu.Get())
    throw Exception("无法打开菜单：" + HResultText(HRESULT_FROM_WIN32(GetLastError())));
  UINT_PTR next = 0;
  Append(menu.Get(), items, next);
  const HWND owner = owner_.Handle();
  SetForegroundWindow(owner);
  const int command = int(TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                         screen.X, screen.Y, 0, owner, nullptr));
  // Lets the owner lose the foreground properly before the next menu.
  PostMessageW(owner, WM_NULL, 0, 0);
  // The host may destroy this menu; nothing of it is touched after the call.
  if (command > 0) host_.MenuItemChosen(command - 1);
}

}  // namespace ui::win32
