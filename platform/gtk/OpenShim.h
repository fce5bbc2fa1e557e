#pragma once
// window.open into this window or a frame, with an address WebKit's URL parser rejects.
#include <webkit2/webkit2.h>

namespace ui::gtk {

// Adds the page script (page world, every frame) to manager.
void AddOpenShim(WebKitUserContentManager* manager);

}  // namespace ui::gtk
