#pragma once
// A notification-area icon owned by a hidden window of ours, which receives its mouse
// messages and the shell's "TaskbarCreated" broadcast (the icon is added again after the
// shell restarted). A desktop notice is the icon's balloon (Windows 10 and 11 show it as a
// notification), one at a time: the icon is there for it while the window is shown, and goes
// when the balloon does.
#include <functional>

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

// Whether the shell's notification area is there now.
bool NotificationAreaPresent();

class Win32TrayIcon : public NativeTrayIcon {
 public:
  // Shell_NotifyIconW, or what a test puts in its place.
  using ShellCall = std::function<BOOL(DWORD, NOTIFYICONDATAW*)>;
  explicit Win32TrayIcon(TrayIconHost& host, ShellCall shell = nullptr);
  ~Win32TrayIcon() override;
  void SetIcon(const Pixels& icon) override;
  void SetHint(const String& hint) override;
  void SetVisible(bool visible) override;
  bool Notify(const DesktopNotice& notice, int replaces) override;
  void Withdraw(int id) override;

 private:
  struct Balloon {
    std::wstring title, text;
  };
  std::optional<LRESULT> Message(UINT msg, WPARAM wParam, LPARAM lParam);
  // NIM_ADD, NIM_MODIFY or NIM_DELETE with the current icon and hint, and the balloon given.
  bool Send(DWORD action, const Balloon* balloon = nullptr);
  // The icon added or removed as the window and the balloon need it.
  void Present(bool wanted);
  void BalloonEnded(bool clicked);

  TrayIconHost& host_;
  ShellCall shell_;
  IconHandle icon_;
  std::wstring hint_;
  bool visible_ = false;
  bool added_ = false;
  // The notice of the balloon asked for last (0: none); whether the shell said it shows; and
  // whether the next end the shell reports is that of a shown balloon replaced or withdrawn.
  int balloonId_ = 0;
  bool balloonShown_ = false;
  bool staleEnd_ = false;
  UINT taskbarCreated_;
  HelperWindow window_;
};

}  // namespace ui::win32
