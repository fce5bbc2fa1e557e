#include "GameForm/PutAway.h"

#include "ui/Messages.h"
#include "ui/System.h"

namespace gameform {

PutAway::PutAway(ui::TForm& window, ui::TTrayIcon& icon) : window_(window), icon_(icon) {}

void PutAway::Arm() {
  armed_ = true;
  bossKey_.Take(ui::MOD_CONTROL | ui::MOD_ALT, 'Q', [this] { Toggle(); });
}

bool PutAway::KeyDown(std::uintptr_t key) {
  if (!IsPutAwayKey(key, armed_)) return false;
  Toggle();
  return true;
}

void PutAway::Toggle() {
  const bool minimized = window_.WindowState() == ui::TWindowState::wsMinimized;
  switch (HideShowActionFor(window_.Visible(), minimized, ui::NotificationAreaAvailable())) {
    case HideShowAction::HideToTray:
      GoAway();
      break;
    case HideShowAction::Minimize:
      Minimize();
      break;
    case HideShowAction::Bring:
      BringToPlayer();
      break;
  }
}

void PutAway::IconClicked() {
  BringBack();
  icon_.SetVisible(false);
}

void PutAway::BringToPlayer() {
  BringBack();
  if (icon_.Visible()) icon_.SetVisible(false);
}

void PutAway::LeaveNothingBehind() {
  if (silenced_) ui::SetAudioMuted(mutedBefore_);
  bossKey_.Release();
}

void PutAway::GoAway() {
  icon_.SetVisible(true);
  window_.Hide();
  if (!silenced_) {
    mutedBefore_ = ui::AudioMuted();
    silenced_ = true;
    ui::SetAudioMuted(true);
  }
}

void PutAway::Minimize() {
  window_.SetWindowState(ui::TWindowState::wsMinimized);
  if (noTrayNoticeShown_) return;
  noTrayNoticeShown_ = true;
  ui::ShowInformation(window_.Caption(),
                      "桌面没有系统托盘，游戏窗口已最小化到任务栏，按F9可恢复。");
}

void PutAway::BringBack() {
  // A window minimised before it went to the notification area comes back as a window.
  window_.SetWindowState(ui::TWindowState::wsNormal);
  window_.Show();
  if (silenced_) {
    silenced_ = false;
    ui::SetAudioMuted(mutedBefore_);
  }
}

}  // namespace gameform
