#include "GameForm/Placement.h"

#include <algorithm>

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

std::optional<std::size_t> MonitorForTitleBar(WorkRect window, int titleHeight,
                                              const std::vector<WorkRect>& workAreas) {
  if (window.Width <= 0 || titleHeight <= 0) return std::nullopt;
  const auto overlap = [](long long a0, long long a1, long long b0, long long b1) {
    return std::max(0LL, std::min(a1, b1) - std::max(a0, b0));
  };
  long long covered = 0, most = 0;
  std::optional<std::size_t> best;
  for (std::size_t i = 0; i < workAreas.size(); ++i) {
    const WorkRect& w = workAreas[i];
    const long long on = overlap(window.Left, (long long)window.Left + window.Width, w.Left,
                                 (long long)w.Left + w.Width) *
                         overlap(window.Top, (long long)window.Top + titleHeight, w.Top,
                                 (long long)w.Top + w.Height);
    covered += on;
    if (on > most) most = on, best = i;
  }
  if (covered * 2 < (long long)window.Width * titleHeight) return std::nullopt;
  return best;
}

}  // namespace gameform
