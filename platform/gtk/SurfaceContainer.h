#pragma once
#include <gtk/gtk.h>

namespace ui::gtk {

// A GtkFixed with a GdkWindow of its own (so it clips its children, also those placed at
// negative positions) that asks for no size of its own and gives each child exactly the size
// requested for it.
GtkWidget* NewSurfaceContainer();

}  // namespace ui::gtk
