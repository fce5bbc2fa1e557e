#pragma once
// Keys taken from the whole desktop with RegisterHotKey on a helper window of ours: the
// system posts WM_HOTKEY there whichever program has the keyboard, and the message loop
// dispatches it to the key's handler. A key another program holds is simply not taken.
#include <functional>
#include <map>
#include <memory>

#include "platform/win32/HelperWindow.h"

namespace ui::win32 {

class Win32HotKeys {
 public:
  Win32HotKeys() = default;
  Win32HotKeys(const Win32HotKeys&) = delete;
  Win32HotKeys& operator=(const Win32HotKeys&) = delete;
  // Every key still held is let go.
  ~Win32HotKeys();

  // modifiers: MOD_ALT, MOD_CONTROL, MOD_SHIFT; 0 when not taken.
  int Take(UINT modifiers, UINT virtualKey, std::function<void()> handler);
  void Release(int id);

 private:
  std::optional<LRESULT> OnMessage(UINT msg, WPARAM wParam);

  // Made with the first key.
  std::unique_ptr<HelperWindow> window_;
  std::map<int, std::function<void()>> handlers_;
  int nextId_ = 1;
};

}  // namespace ui::win32
