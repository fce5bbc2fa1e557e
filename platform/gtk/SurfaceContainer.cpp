// A plain GtkFixed grows to the bounding box of its children and gives each child at least its
// natural size. The library places controls like Win32 does: a browser 6 pixels larger than
// its panel at -3, -2, a 25-pixel button where the theme would like 34. This subclass reports
// no preferred size (the parent decides) and allocates each child its size request exactly.
#include "platform/gtk/SurfaceContainer.h"

#include "platform/gtk/GObjectPtr.h"

namespace {

struct TalvorSurface {
  GtkFixed parent;
};
struct TalvorSurfaceClass {
  GtkFixedClass parent_class;
};

G_DEFINE_TYPE(TalvorSurface, talvor_surface, GTK_TYPE_FIXED)

void NoSize(GtkWidget*, gint* minimum, gint* natural) {
  *minimum = *natural = 0;
}

void Allocate(GtkWidget* widget, GtkAllocation* a) {
  gtk_widget_set_allocation(widget, a);
  const bool own = gtk_widget_get_has_window(widget);
  if (own && gtk_widget_get_realized(widget))
    gdk_window_move_resize(gtk_widget_get_window(widget), a->x, a->y, a->width, a->height);
  ui::gtk::GListPtr kids(gtk_container_get_children(GTK_CONTAINER(widget)));
  for (GList* l = kids.get(); l; l = l->next) {
    GtkWidget* child = GTK_WIDGET(l->data);
    if (!gtk_widget_get_visible(child)) continue;
    gint x = 0, y = 0, w = -1, h = -1;
    gtk_container_child_get(GTK_CONTAINER(widget), child, "x", &x, "y", &y, nullptr);
    GtkRequisition min;
    gtk_widget_get_preferred_size(child, &min, nullptr);  // GTK insists on being asked
    gtk_widget_get_size_request(child, &w, &h);
    GtkAllocation c{x, y, w >= 0 ? w : min.width, h >= 0 ? h : min.height};
    if (!own) {
      c.x += a->x;
      c.y += a->y;
    }
    gtk_widget_size_allocate(child, &c);
  }
}

void talvor_surface_class_init(TalvorSurfaceClass* klass) {
  GtkWidgetClass* w = GTK_WIDGET_CLASS(klass);
  w->get_preferred_width = NoSize;
  w->get_preferred_height = NoSize;
  w->size_allocate = Allocate;
}

void talvor_surface_init(TalvorSurface* self) {
  gtk_widget_set_has_window(GTK_WIDGET(self), TRUE);
  gtk_widget_add_events(GTK_WIDGET(self), GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                              GDK_POINTER_MOTION_MASK | GDK_LEAVE_NOTIFY_MASK |
                                              GDK_ENTER_NOTIFY_MASK);
}

}  // namespace

namespace ui::gtk {

GtkWidget* NewSurfaceContainer() {
  return GTK_WIDGET(g_object_new(talvor_surface_get_type(), nullptr));
}

}  // namespace ui::gtk
