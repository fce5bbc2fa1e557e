#pragma once
// The menu a right click opens over a page: WebKit's own items, labelled in Chinese whatever
// the desktop's language, as the rest of the client speaks.
#include <webkit2/webkit2.h>

namespace ui::gtk {

// The Chinese label of a WebKit menu action, or nullptr for one whose label is not ours to
// give (a spelling guess, an item of the page's own).
const char* PageMenuLabel(WebKitContextMenuAction action);
// Relabels the items of every menu view opens from now on.
void LabelPageMenus(WebKitWebView* view);

}  // namespace ui::gtk
