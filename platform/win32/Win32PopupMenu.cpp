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
}  // namespace

Win32PopupMenu::Win32PopupMenu(PopupMenuHost& host)
    : host_(host), owner_([](UINT, WPARAM, LPARAM) { return std::optional<LRESULT>(); }) {}

void Win32PopupMenu::Popup(const std::vector<NativeMenuItem>& items, TPoint screen) {
  Menu menu;
  if (!menu.Get())
    throw Exception("无法打开菜单：" + HResultText(HRESULT_FROM_WIN32(GetLastError())));
  // Command 0 means "nothing chosen", so item i is command i + 1.
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::wstring text = Widen(items[i].caption);
    if (!items[i].shortCut.empty()) text += L"\t" + Widen(items[i].shortCut);
    AppendMenuW(menu.Get(), MF_STRING, UINT_PTR(i + 1), text.c_str());
  }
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
