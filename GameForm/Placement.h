#pragma once
// Where the game window's menu and the cache dialog open, and whether it opens where it was.
#include <cstddef>
#include <optional>
#include <vector>

#include "GameForm/WindowMode.h"

namespace gameform {

struct Point {
  int X;
  int Y;
  bool operator==(const Point&) const = default;
};

// The window menu opens below and to the left of the minimise button's top-left corner
// (screen coordinates).
// The offsets are designed lengths, laid out at the window's pixels per inch.
Point MenuOrigin(Point minimiseButton, int pixelsPerInch = 96);

// The cache dialog opens near the game window's top-right corner.
Point CacheDialogOrigin(int gameLeft, int gameTop, int gameWidth, int pixelsPerInch = 96);

// The monitor a window kept at window may open on again: its title bar (its top titleHeight
// pixels, its whole width) lies at least half on the work areas, on the one with most of it.
// Nothing when less lies on them (a monitor gone, the desktop made smaller): it then opens as
// it does when nothing is kept.
std::optional<std::size_t> MonitorForTitleBar(WorkRect window, int titleHeight,
                                              const std::vector<WorkRect>& workAreas);

}  // namespace gameform
