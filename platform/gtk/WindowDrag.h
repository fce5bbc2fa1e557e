#pragma once
// The system move/resize of a toplevel, started as if its frame had been pressed.
#include <gtk/gtk.h>

namespace ui::gtk {

// Whether hitTest is HTCAPTION or one of the edge codes (HTLEFT..HTBOTTOMRIGHT).
bool IsDragHitTest(int hitTest);

void BeginWindowDrag(GtkWidget* toplevel, int hitTest, int button, int rootX, int rootY,
                     guint32 time);
// From where the pointer is now, with the button of the event being handled (else button 1).
void BeginWindowDragFromPointer(GtkWidget* toplevel, int hitTest);

}  // namespace ui::gtk
