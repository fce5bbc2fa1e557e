#include "GameForm/Placement.h"

namespace gameform {

Point MenuOrigin(Point minimiseButton) {
  return {minimiseButton.X - 150, minimiseButton.Y + 20};
}

Point CacheDialogOrigin(int gameLeft, int gameTop, int gameWidth) {
  return {gameLeft + gameWidth - 360, gameTop + 50};
}

HideShowAction HideShowActionFor(bool visible, bool minimized, bool notificationArea) {
  if (!visible) return HideShowAction::Bring;
  // Minimised still counts as on the screen: the player asked for the notification area.
  if (notificationArea) return HideShowAction::HideToTray;
  return minimized ? HideShowAction::Bring : HideShowAction::Minimize;
}

}  // namespace gameform
