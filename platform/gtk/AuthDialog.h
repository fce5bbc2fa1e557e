#pragma once
// A site that asks for HTTP authentication gets a login dialog of ours, in Chinese, instead of
// WebKit's prompt drawn inside the view: the game window keeps its view hidden until the
// document completes, so that prompt would never be seen, and it speaks English.
// The dialog is a window of its own over the view's window (transient for it, marked modal
// for the window manager), placed as the script dialogs are. It takes no GTK grab: that would
// hold every window of the client, close buttons included. WebKit's request is kept and
// answered when the player answers; nothing waits in a nested loop. OK gives the engine the
// credentials for this session only, kept in memory by the engine; nothing of them is written
// or logged here. Cancel, closing the dialog, its view going away or kLoginTries wrong answers
// refuse the site: the failed load then shows our error page saying a login was not given.
#include <webkit2/webkit2.h>

namespace ui::gtk {

// Answers view's authentication requests this way from now on.
void AskForLogins(WebKitWebView* view);

}  // namespace ui::gtk
