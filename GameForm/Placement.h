#pragma once
// Where the game window's menu and the cache dialog open.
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

}  // namespace gameform
