#pragma once
// Where the game window's menu and the cache dialog open, and what "hide" does where.
namespace gameform {

struct Point {
  int X;
  int Y;
  bool operator==(const Point&) const = default;
};

// The window menu opens below and to the left of the minimise button's top-left corner
// (screen coordinates).
Point MenuOrigin(Point minimiseButton);

// The cache dialog opens near the game window's top-right corner.
Point CacheDialogOrigin(int gameLeft, int gameTop, int gameWidth);

enum class HideShowAction { HideToTray, Minimize, Bring };

// F9 and "隐藏/显示": a window on the screen, minimised or not, goes away to the notification
// area; without one it is minimised to the taskbar, so that it can always be brought back, and
// a minimised or hidden window comes back.
HideShowAction HideShowActionFor(bool visible, bool minimized, bool notificationArea);

}  // namespace gameform
