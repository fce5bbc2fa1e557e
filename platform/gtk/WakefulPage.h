#pragma once
// A page kept running while its window is hidden or minimised. WebKit slows the timers of a
// page it sees as not visible to about one a second; a game keeps its connection and its
// automatic battles on such timers. Its settings say so per view, but related views share
// one settings object (a window a page opens takes its opener's): the view gets a copy of
// its own, so only the page asked for runs on.
#include <webkit2/webkit2.h>

namespace ui::gtk {

void KeepTimersWhileHidden(WebKitWebView* view, bool on);
bool KeepsTimersWhileHidden(WebKitWebView* view);

}  // namespace ui::gtk
