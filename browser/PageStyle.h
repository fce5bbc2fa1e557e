#pragma once
// How the windows style the pages they host: no scroll bars of the page's own, and no border
// around the game.
#include "ui/PageOperations.h"

namespace browser {

// Overflow "hidden" on the page's root element.
ui::PageStyle ScrollbarsHidden();
// The game page: the scroll bars hidden unless hideScrollbars is false, the body's border taken
// off (border "none", then an empty border width), and the title read for the title bar.
ui::PageStyle GamePageStyle(bool hideScrollbars);

}  // namespace browser
