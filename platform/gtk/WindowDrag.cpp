// gtk_window_begin_move_drag/begin_resize_drag ask the window manager; without one (Xvfb)
// GDK runs the drag itself with a pointer grab until the button is released.
// A move asked for from a press starts only once the pointer has travelled the drag threshold
// with the button held: a move that starts at the press swallows the press of a double click,
// and the window would go back to where the move began after the double click's handler placed
// it (Win32's move loop returns at the release without moving).
#include "platform/gtk/WindowDrag.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gtk/GObjectPtr.h"
#include "ui/Messages.h"

namespace ui::gtk {

namespace {

constexpr guint kPollMs = 10;

struct PendingMove {
  GRef<GtkWidget> toplevel;
  GdkDevice* pointer;
  int button, x, y, threshold;
  guint32 time;
};

gboolean PollPendingMove(gpointer p) {
  auto* m = static_cast<PendingMove*>(p);
  GdkModifierType mask{};
  GdkWindow* root = gdk_screen_get_root_window(gtk_widget_get_screen(m->toplevel.get()));
  gdk_device_get_state(m->pointer, root, nullptr, &mask);
  int x = 0, y = 0;
  gdk_device_get_position(m->pointer, nullptr, &x, &y);
  const bool held = mask & (GDK_BUTTON1_MASK << (m->button - 1));
  const bool moved = std::abs(x - m->x) >= m->threshold || std::abs(y - m->y) >= m->threshold;
  if (held && !moved) return G_SOURCE_CONTINUE;
  if (held && gtk_widget_get_realized(m->toplevel.get()))
    gtk_window_begin_move_drag(GTK_WINDOW(m->toplevel.get()), m->button, m->x, m->y, m->time);
  delete m;
  return G_SOURCE_REMOVE;
}

// The parts a resize starts from, with their edge and cursor.
struct EdgePart {
  WindowPart part;
  GdkWindowEdge edge;
  GdkCursorType cursor;
};

constexpr EdgePart kEdges[] = {
    {WindowPart::Left, GDK_WINDOW_EDGE_WEST, GDK_LEFT_SIDE},
    {WindowPart::Right, GDK_WINDOW_EDGE_EAST, GDK_RIGHT_SIDE},
    {WindowPart::Top, GDK_WINDOW_EDGE_NORTH, GDK_TOP_SIDE},
    {WindowPart::Bottom, GDK_WINDOW_EDGE_SOUTH, GDK_BOTTOM_SIDE},
    {WindowPart::TopLeft, GDK_WINDOW_EDGE_NORTH_WEST, GDK_TOP_LEFT_CORNER},
    {WindowPart::TopRight, GDK_WINDOW_EDGE_NORTH_EAST, GDK_TOP_RIGHT_CORNER},
    {WindowPart::BottomLeft, GDK_WINDOW_EDGE_SOUTH_WEST, GDK_BOTTOM_LEFT_CORNER},
    {WindowPart::BottomRight, GDK_WINDOW_EDGE_SOUTH_EAST, GDK_BOTTOM_RIGHT_CORNER},
};

const EdgePart* EdgeOf(WindowPart part) {
  for (const EdgePart& edge : kEdges)
    if (edge.part == part) return &edge;
  return nullptr;
}

}  // namespace

GdkCursorType CursorOf(WindowPart part) {
  const EdgePart* edge = EdgeOf(part);
  return edge ? edge->cursor : GDK_BLANK_CURSOR;
}

void BeginWindowDrag(GtkWidget* toplevel, WindowPart part, int button, int rootX, int rootY,
                     guint32 time) {
  if (!GTK_IS_WINDOW(toplevel) || !gtk_widget_get_realized(toplevel)) return;
  if (part == WindowPart::Caption)
    gtk_window_begin_move_drag(GTK_WINDOW(toplevel), button, rootX, rootY, time);
  else if (const EdgePart* edge = EdgeOf(part))
    gtk_window_begin_resize_drag(GTK_WINDOW(toplevel), edge->edge, button, rootX, rootY, time);
}

void BeginWindowDragFromPointer(GtkWidget* toplevel, WindowPart part) {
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
  if (part != WindowPart::Caption || !GTK_IS_WINDOW(toplevel) || button < 1 || button > 5) {
    BeginWindowDrag(toplevel, part, button, x, y, time);
    return;
  }
  int threshold = 8;
  g_object_get(gtk_widget_get_settings(toplevel), "gtk-dnd-drag-threshold", &threshold, nullptr);
  g_timeout_add(kPollMs, PollPendingMove,
                new PendingMove{GRef<GtkWidget>::Retain(toplevel), pointer, button, x, y,
                                std::max(1, threshold), time});
}

}  // namespace ui::gtk
