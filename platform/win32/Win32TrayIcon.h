#pragma once
// A notification-area icon owned by a hidden window of ours, which receives its mouse
// messages and the shell's "TaskbarCreated" broadcast (the icon is added again after the
// shell restarted).
#include "ui/platform/Platform.h"

#include "platform/win32/HelperWindow.h"
#include "platform/win32/Win32.h"

namespace ui::win32 {

class IconHandle {
 public:
  IconHandle() = default;
  explicit IconHandle(HICON icon) : icon_(icon) {}
  IconHandle(const IconHandle&) = delete;
  IconHandle& operator=(const IconHandle&) = delete;
  IconHandle& operator=(IconHandle&& o) noexcept {
    std::swap(icon_, o.icon_);
    return *this;
  }
  ~IconHandle() {
    if (icon_) DestroyIcon(icon_);
  }
  HICON Get() const { return icon_; }

 private:
  HICON icon_ = nullptr;
};

// An icon with the picture's alpha; empty when the picture is empty or the system refuses.
IconHandle MakeIcon(const Pixels& pixels);

class Win32TrayIcon : public NativeTrayIcon {
 public:
  explicit Win32TrayIcon(TrayIconHost& host);
  ~Win32TrayIcon() override;
  void SetIcon(const Pixels& icon) override;
  void SetHint(const String& hint) override;
  void SetVisible(bool visible) override;

 private:
  std::optional<LRESULT> Message(UINT msg, WPARAM wParam, LPARAM lParam);
  // NIM_ADD, NIM_MODIFY or NIM_DELETE with the current icon and hint.
  bool Notify(DWORD action);

  TrayIconHost& host_;
  IconHandle icon_;
  std::wstring hint_;
  bool visible_ = false;
  bool added_ = false;
  UINT taskbarCreated_;
  HelperWindow window_;
};

}  // namespace ui::win32
