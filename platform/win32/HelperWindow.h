#pragma once
// A hidden top-level tool window of ours that hands its messages to a callback: the owner of
// popup menus and the target of notification-area icon messages. Top-level rather than
// message-only, because only top-level windows hear the shell's broadcasts and can be made
// the foreground window.
#include <functional>
#include <optional>

#include "platform/win32/Win32.h"

namespace ui::win32 {

class HelperWindow {
 public:
  // Returns a result to handle the message, nothing to leave it to DefWindowProc.
  using Handler = std::function<std::optional<LRESULT>(UINT, WPARAM, LPARAM)>;

  // Raises ui::Exception when the window cannot be created.
  explicit HelperWindow(Handler handler);
  HelperWindow(const HelperWindow&) = delete;
  HelperWindow& operator=(const HelperWindow&) = delete;
  ~HelperWindow();

  HWND Handle() const { return hwnd_; }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  Handler handler_;
  HWND hwnd_ = nullptr;
};

}  // namespace ui::win32
