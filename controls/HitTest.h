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

// A hit-test code (HTCAPTION, HTRIGHT, ...) or nullopt for the default processing.
std::optional<int> LauncherHitTest(int x, int y, const HitWindow& w);
std::optional<int> GameWindowHitTest(int x, int y, const HitWindow& w, bool maximized);

}  // namespace controls
