// gtk_window_begin_move_drag/begin_resize_drag ask the window manager; without one (Xvfb)
// GDK runs the drag itself with a pointer grab until the button is released.
#include "platform/gtk/WindowDrag.h"

#include "ui/Messages.h"

namespace ui::gtk {

namespace {

bool EdgeOf(int hitTest, GdkWindowEdge& edge) {
  switch (hitTest) {
    case HTLEFT:
      edge = GDK_WINDOW_EDGE_WEST;
      return true;
    case HTRIGHT:
      edge = GDK_WINDOW_EDGE_EAST;
      return true;
    case HTTOP:
      edge = GDK_WINDOW_EDGE_NORTH;
      return true;
    case HTTOPLEFT:
      edge = GDK_WINDOW_EDGE_NORTH_WEST;
      return true;
    case HTTOPRIGHT:
      edge = GDK_WINDOW_EDGE_NORTH_EAST;
      return true;
    case HTBOTTOM:
      edge = GDK_WINDOW_EDGE_SOUTH;
      return true;
    case HTBOTTOMLEFT:
      edge = GDK_WINDOW_EDGE_SOUTH_WEST;
      return true;
    case HTBOTTOMRIGHT:
      edge = GDK_WINDOW_EDGE_SOUTH_EAST;
      return true;
    default:
      return false;
  }
}

}  // namespace

bool IsDragHitTest(int hitTest) {
  GdkWindowEdge edge;
  return hitTest == HTCAPTION || EdgeOf(hitTest, edge);
}

void BeginWindowDrag(GtkWidget* toplevel, int hitTest, int button, int rootX, int rootY,
                     guint32 time) {
  if (!GTK_IS_WINDOW(toplevel) || !gtk_widget_get_realized(toplevel)) return;
  GdkWindowEdge edge;
  if (hitTest == HTCAPTION)
    gtk_window_begin_move_drag(GTK_WINDOW(toplevel), button, rootX, rootY, time);
  else if (EdgeOf(hitTest, edge))
    gtk_window_begin_resize_drag(GTK_WINDOW(toplevel), edge, button, rootX, rootY, time);
}

void BeginWindowDragFromPointer(GtkWidget* toplevel, int hitTest) {
  int button = 1;
  guint32 time = gtk_get_current_event_time();
  if (GdkEvent* current = gtk_get_current_event()) {
    guint b = 0;
    if (gdk_event_get_button(current, &b) && b) button = int(b);
    gdk_event_free(current);
  }
  GdkDisplay* display = gtk_widget_get_display(toplevel);
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  BeginWindowDrag(toplevel, hitTest, button, x, y, time);
}

}  // namespace ui::gtk
