#pragma once
// No page ever writes a file: every download WebKit starts for any view of the context (an
// attachment let through, a link with the download attribute, blob: and data: downloads, a
// window opened on a file) is cancelled as it starts, before it has a destination. Should one
// still be asked where to go, it is cancelled there too and given none, so nothing partial is
// created. The page stays as it was and the player is told nothing.
#include <webkit2/webkit2.h>

namespace ui::gtk {

// Refuses every download of context from now on.
void RefuseDownloads(WebKitWebContext* context);
// A link, picture or text dragged out of view to another program (a desktop or file manager
// would save it as a file) arrives there empty; drags inside the client's windows keep their
// data, so pages' own drag and drop works.
void KeepDragsInside(WebKitWebView* view);

}  // namespace ui::gtk
