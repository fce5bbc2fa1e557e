#include "GameForm/Placement.h"

#include "ui/DesignScale.h"

namespace gameform {

using ui::ScaleDesigned;

Point MenuOrigin(Point minimiseButton, int pixelsPerInch) {
  return {minimiseButton.X - ScaleDesigned(150, pixelsPerInch),
          minimiseButton.Y + ScaleDesigned(20, pixelsPerInch)};
}

Point CacheDialogOrigin(int gameLeft, int gameTop, int gameWidth, int pixelsPerInch) {
  return {gameLeft + gameWidth - ScaleDesigned(360, pixelsPerInch),
          gameTop + ScaleDesigned(50, pixelsPerInch)};
}

}  // namespace gameform
