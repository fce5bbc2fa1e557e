#pragma once
// Where a borderless window may be dragged or resized. Pure rules: the window procedures feed
// them the cursor and the window's rectangle, both in screen coordinates.
#include <optional>

namespace controls {

struct HitWindow {
  int Left;
  int Top;
  int Width;
  int Height;
};

// A hit-test code (HTCAPTION, HTRIGHT, ...) or nullopt for the default processing. The edges
// and the game window's caption are designed lengths, laid out at the window's pixels per inch.
std::optional<int> LauncherHitTest(int x, int y, const HitWindow& w, int pixelsPerInch = 96);
std::optional<int> GameWindowHitTest(int x, int y, const HitWindow& w, bool maximized,
                                     int pixelsPerInch = 96);

}  // namespace controls
