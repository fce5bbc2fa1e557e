#include "GameForm/PutAwayRules.h"

#include "ui/Messages.h"

namespace gameform {

HideShowAction HideShowActionFor(bool visible, bool minimized, bool notificationArea) {
  if (!visible) return HideShowAction::Bring;
  // Minimised still counts as on the screen: the player asked for the notification area.
  if (notificationArea) return HideShowAction::HideToTray;
  return minimized ? HideShowAction::Bring : HideShowAction::Minimize;
}

bool IsPutAwayKey(std::uintptr_t key, bool armed) {
  return armed && key == ui::VK_F9;
}

}  // namespace gameform
