#pragma once
// What a backend reports of the user's input, in its own terms; ui/ turns it into the
// messages the window classes and the application's hook see (ui/NativeInput.cpp).
#include <cstdint>

#include "ui/Messages.h"
#include "ui/Types.h"

namespace ui {

// Which part of a window a screen point is over, as the window itself decides.
enum class WindowPart {
  Nowhere,
  Transparent,  // lets the point through to what is below
  Client,
  Caption,
  Left,
  Right,
  Top,
  Bottom,
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight,
};

// The hit-test code (HT*) of a part, as Win32 names it.
int HitTestCode(WindowPart part);
// Whether a press on that part starts the system's move (caption) or resize (an edge).
bool StartsSystemDrag(WindowPart part);

enum class MouseButton { Left, Middle, Right };

// The buttons held and the modifiers down when the event happened (before a press or a
// release changed them).
struct MouseState {
  bool left = false;
  bool middle = false;
  bool right = false;
  bool shift = false;
  bool control = false;
};

// A key pressed or released, aimed at window (the one with the keyboard focus).
struct KeyInput {
  NativeHandle window = nullptr;
  int virtualKey = 0;  // the library's key code the backend maps its own key to
  bool down = true;
  bool wasDown = false;  // the key was already down: an auto-repeat
  bool alt = false;      // Alt held
  int scanCode = 0;
  TPoint cursor{};  // the pointer on the screen
  std::uint32_t time = 0;
};

// A mouse button pressed over window, offered to the application's hook before delivery.
struct ButtonInput {
  NativeHandle window = nullptr;
  MouseButton button = MouseButton::Left;
  bool doubleClick = false;
  TPoint client;  // in window's client coordinates
  TPoint screen;
  MouseState state;
  std::uint32_t time = 0;
};

// The queued messages the application's hook sees for them.
TMsg KeyMessage(const KeyInput& key);
TMsg ButtonMessage(const ButtonInput& press);

// A press and its release, as the window procedure sees them.
TMessage MouseDownMessage(MouseButton button, bool doubleClick, TPoint client, MouseState state);
TMessage MouseUpMessage(MouseButton button, TPoint client, MouseState state);

}  // namespace ui
