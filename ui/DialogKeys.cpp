#include "ui/DialogKeys.h"

#include <algorithm>

#include "ui/Application.h"
#include "ui/StdCtrls.h"
#include "ui/System.h"
#include "ui/WebBrowser.h"

namespace ui {

namespace {

void CollectTabStops(const TWinControl& parent, std::vector<TWinControl*>& list) {
  for (TWinControl* c : parent.TabList()) {
    if (c->TabStop()) list.push_back(c);
    CollectTabStops(*c, list);
  }
}

// The innermost of our windowed controls that is the window h or holds it (a window inside a
// browser, the inner parts of a native control).
TWinControl* Holder(TWinControl& control, NativeHandle h) {
  if (!control.HandleAllocated()) return nullptr;
  if (control.Handle() != h && !IsChild(control.Handle(), h)) return nullptr;
  for (TControl* c : control.Controls())
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (TWinControl* inner = Holder(*w, h)) return inner;
  return &control;
}

TWinControl* TargetOf(NativeHandle h) {
  if (!Application || !h) return nullptr;
  for (int i = 0; i < Application->ComponentCount(); ++i)
    if (auto* form = dynamic_cast<TForm*>(Application->Components(i)))
      if (TWinControl* target = Holder(*form, h)) return target;
  return nullptr;
}

const TForm* FormOf(const TWinControl& control) {
  const TWinControl* w = &control;
  while (w->Parent()) w = w->Parent();
  return dynamic_cast<const TForm*>(w);
}

bool InsideBrowser(const TWinControl& control) {
  for (const TWinControl* w = &control; w; w = w->Parent())
    if (dynamic_cast<const TWebBrowser*>(w)) return true;
  return false;
}

// What the control's window tells its parent after a click, so that the click takes the
// same way as one made with the mouse.
void NotifyClicked(TWinControl& control) {
  control.Perform(WM_COMMAND, std::uintptr_t(BN_CLICKED) << 16,
                  std::intptr_t(reinterpret_cast<std::uintptr_t>(control.Handle())));
}

bool Down(int key) {
  return GetKeyState(key) < 0;
}

}  // namespace

std::vector<TWinControl*> TabOrderList(const TWinControl& container) {
  std::vector<TWinControl*> list;
  CollectTabStops(container, list);
  return list;
}

bool CanFocus(const TWinControl& control) {
  if (!control.HandleAllocated()) return false;
  for (const TWinControl* w = &control; w; w = w->Parent())
    if (!w->Visible() || !w->Enabled()) return false;
  return true;
}

TWinControl* FindNextTabStop(const TForm& form, const TWinControl* current, bool forward) {
  const std::vector<TWinControl*> list = TabOrderList(form);
  const std::size_t n = list.size();
  if (n == 0) return nullptr;
  const auto at = std::find(list.begin(), list.end(), current);
  // Not in the list: start just before the first (or just after the last).
  const std::size_t from = at != list.end() ? std::size_t(at - list.begin()) : forward ? n - 1 : 0;
  for (std::size_t step = 1; step <= n; ++step) {
    TWinControl* c = list[forward ? (from + step) % n : (from + n - step) % n];
    if (CanFocus(*c)) return c;
  }
  return nullptr;
}

void FocusOnShow(TForm& form) {
  if (TWinControl* active = form.ActiveControl(); active && CanFocus(*active)) {
    active->SetFocus();
    return;
  }
  if (TWinControl* first = FindNextTabStop(form, nullptr, true)) first->SetFocus();
}

namespace {
TButton* CancelButtonIn(const TWinControl& container) {
  for (TControl* c : container.Controls()) {
    if (auto* button = dynamic_cast<TButton*>(c); button && button->Cancel()) return button;
    if (auto* inner = dynamic_cast<TWinControl*>(c))
      if (TButton* found = CancelButtonIn(*inner)) return found;
  }
  return nullptr;
}
}  // namespace

bool DialogKey(const TMsg& msg) {
  if (msg.message != WM_KEYDOWN) return false;
  const int key = int(msg.wParam);
  if (key != VK_TAB && key != VK_SPACE && key != VK_RETURN && key != VK_ESCAPE) return false;
  if (Down(VK_CONTROL) || Down(VK_MENU)) return false;
  TWinControl* target = TargetOf(msg.hwnd);
  if (!target || InsideBrowser(*target)) return false;  // the page wants its own keys
  const TForm* form = FormOf(*target);
  if (!form) return false;
  if (key == VK_ESCAPE) {
    TButton* cancel = CancelButtonIn(*form);
    if (!cancel) return false;  // a form without one keeps Esc for its controls
    if (CanFocus(*cancel)) NotifyClicked(*cancel);
    return true;
  }
  if (key == VK_TAB) {
    if (TWinControl* next = FindNextTabStop(*form, target, !Down(VK_SHIFT))) next->SetFocus();
    return true;
  }
  auto* check = dynamic_cast<TCheckBox*>(target);
  auto* button = dynamic_cast<TButton*>(target);
  if (!check && !button) return false;
  // A held key repeats its key-down; a click is one press.
  if (KeyRepeated(msg.lParam) || !CanFocus(*target)) return true;
  if (check && key == VK_SPACE) {
    check->SetChecked(!check->Checked());
    NotifyClicked(*check);
  } else if (button) {
    NotifyClicked(*button);
  }
  return true;
}

}  // namespace ui
