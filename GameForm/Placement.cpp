#include "GameForm/Placement.h"

namespace gameform {

Point MenuOrigin(Point minimiseButton) {
  return {minimiseButton.X - 150, minimiseButton.Y + 20};
}

Point CacheDialogOrigin(int gameLeft, int gameTop, int gameWidth) {
  return {gameLeft + gameWidth - 360, gameTop + 50};
}

}  // namespace gameform
