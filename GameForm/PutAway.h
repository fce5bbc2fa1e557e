#pragma once
// Putting the game away and bringing it back: F9, "隐藏/显示", the notification-area icon and
// the boss key all end here, so what "away" means (hidden or minimised, silent, the icon shown)
// is decided in one place.
#include <cstdint>

#include "GameForm/PutAwayRules.h"
#include "ui/Form.h"
#include "ui/GlobalKey.h"
#include "ui/TrayIcon.h"

namespace gameform {

class PutAway {
 public:
  // The game window and its notification-area icon; both outlive this object.
  PutAway(ui::TForm& window, ui::TTrayIcon& icon);
  PutAway(const PutAway&) = delete;
  PutAway& operator=(const PutAway&) = delete;

  // From the hand-off on: F9 counts, and the boss key (Ctrl+Alt+Q) works from any program, as
  // F9 does inside the client (which no key reaches once the window is hidden).
  void Arm();
  // A key-down the application's hook had: true when it was F9 and acted on.
  bool KeyDown(std::uintptr_t key);
  // F9, "隐藏/显示" and the boss key: away to the notification area (or the taskbar without
  // one) and back.
  void Toggle();
  // The icon's click: restored, in front, with the sound the player had; the icon goes.
  void IconClicked();
  // A click on one of the game's desktop notifications: the window back in front, from the
  // notification area, minimised or behind other windows; the icon goes if it was shown.
  void BringToPlayer();
  // The client ends: the player's own mute stays behind (the system may keep it for the next
  // run) and no program's key stays taken by a client that is gone.
  void LeaveNothingBehind();

 private:
  void GoAway();
  void Minimize();
  void BringBack();

  ui::TForm& window_;
  ui::TTrayIcon& icon_;
  // Ctrl+Alt+Q: no common desktop, chat or office program takes it from the whole desktop.
  ui::TGlobalKey bossKey_;
  bool armed_ = false;
  // The one message saying that "hide" minimises here has been shown.
  bool noTrayNoticeShown_ = false;
  // Hidden in the notification area, the game is silent (a boss key); the player's own mute
  // from before comes back with the window.
  bool silenced_ = false;
  bool mutedBefore_ = false;
};

}  // namespace gameform
