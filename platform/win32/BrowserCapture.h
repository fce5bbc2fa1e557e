#pragma once
// The browser's page as the player sees it, from the browser window's own pixels rather than
// the screen's: a window over the game, or the game window half off the screen, does not get
// into the picture.
#include "ui/graphics/Pixels.h"

#include "platform/win32/Win32.h"

namespace ui::win32 {

// How a window's pixels are asked for, best first.
enum class CaptureWay {
  // PrintWindow with PW_RENDERFULLCONTENT of the window's top-level window, the window's part
  // cut out: the composed content, GPU-drawn parts included (Windows 8.1 and later).
  FullContent,
  // PrintWindow of the window's client area: what it paints when asked to print itself.
  ClientOnly,
  // A copy of the window's own device context: what the window shows, right for an uncovered
  // window that does not answer WM_PRINT.
  WindowDc,
};

// The part of window's client area that its parents leave in view, in physical pixels (the
// process is per-monitor aware, so the client size is the device's at any density), opaque. The
// first way that gives a picture: PrintWindow may fail, or succeed without a window painting
// anything. Empty when the window has no area or the system gives no bitmap.
Pixels CaptureWindowPixels(HWND window);
// One way alone; empty when it fails or nothing was drawn.
Pixels CaptureWindowPixels(HWND window, CaptureWay way);

}  // namespace ui::win32
