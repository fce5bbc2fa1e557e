#include "platform/gtk/PageZoom.h"

#include <cmath>

namespace ui::gtk {
namespace {

constexpr char kPercent[] = "talvor-player-zoom";
constexpr char kWheel[] = "talvor-zoom-wheel";

struct Wheel {
  std::function<void(int)> steps;
  double smooth = 0;  // a touchpad's deltas until they make a step
};

gboolean OnScroll(GtkWidget*, GdkEventScroll* e, gpointer p) {
  if (!(e->state & GDK_CONTROL_MASK)) return FALSE;
  auto* wheel = static_cast<Wheel*>(p);
  int steps = 0;
  if (e->direction == GDK_SCROLL_UP) steps = 1;
  if (e->direction == GDK_SCROLL_DOWN) steps = -1;
  if (e->direction == GDK_SCROLL_SMOOTH) {
    wheel->smooth -= e->delta_y;
    steps = int(std::trunc(wheel->smooth));
    wheel->smooth -= steps;
  }
  if (steps != 0) wheel->steps(steps);
  return TRUE;
}

}  // namespace

void ApplyPageZoom(WebKitWebView* view) {
  const double dpi = gdk_screen_get_resolution(gtk_widget_get_screen(GTK_WIDGET(view)));
  const int percent = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(view), kPercent));
  const double player = percent > 0 ? percent / 100.0 : 1.0;
  webkit_web_view_set_zoom_level(view, (dpi > 0 ? 96 / dpi : 1) * player);
}

void SetPlayerZoom(WebKitWebView* view, int percent) {
  g_object_set_data(G_OBJECT(view), kPercent, GINT_TO_POINTER(percent));
  ApplyPageZoom(view);
}

void WatchZoomWheel(WebKitWebView* view, std::function<void(int)> steps) {
  auto* wheel = new Wheel{std::move(steps)};
  g_object_set_data_full(G_OBJECT(view), kWheel, wheel,
                         [](gpointer w) { delete static_cast<Wheel*>(w); });
  gtk_widget_add_events(GTK_WIDGET(view), GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK);
  g_signal_connect(view, "scroll-event", G_CALLBACK(OnScroll), wheel);
}

}  // namespace ui::gtk
