#pragma once
// The system move/resize of a toplevel, started as if its frame had been pressed.
#include <gtk/gtk.h>

#include "ui/platform/NativeInput.h"

namespace ui::gtk {

// The cursor a window's frame shows over a part: an edge's or a corner's arrow, or the blank
// cursor (none: the default arrow) elsewhere.
GdkCursorType CursorOf(WindowPart part);

// A move for the caption, a resize for an edge; nothing for other parts.
void BeginWindowDrag(GtkWidget* toplevel, WindowPart part, int button, int rootX, int rootY,
                     guint32 time);
// From where the pointer is now, with the button of the event being handled (else button 1).
void BeginWindowDragFromPointer(GtkWidget* toplevel, WindowPart part);

}  // namespace ui::gtk
