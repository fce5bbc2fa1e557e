#pragma once
// The page's zoom: the player's zoom on top of the scale the view is pinned to (the display's
// font resolution undone, see WebKitBrowser.cpp), and Ctrl+wheel over the page.
#include <webkit2/webkit2.h>

#include <functional>

namespace ui::gtk {

// Sets the view's zoom level from the screen's resolution and the player's zoom.
void ApplyPageZoom(WebKitWebView* view);
// The player's zoom in percent; kept on the view, for every page it loads.
void SetPlayerZoom(WebKitWebView* view, int percent);
// Ctrl+wheel over the view reports steps (+ away from the reader) and never reaches the page.
void WatchZoomWheel(WebKitWebView* view, std::function<void(int)> steps);

}  // namespace ui::gtk
