#pragma once
// window.open into this window or a frame, with an address WebKit's URL parser rejects.
#include <webkit2/webkit2.h>

namespace ui::gtk {

// Adds the page script (page world, every frame) to manager.
void AddOpenShim(WebKitUserContentManager* manager);
// Adds a script of ours that runs in the page's world at the start of each document of frames.
void AddPageScript(WebKitUserContentManager* manager, const char* source,
                   WebKitUserContentInjectedFrames frames);

}  // namespace ui::gtk
