// The player's mute and zoom on WebKitGTK, run by checks.sh under Xvfb: a mute set before any
// view exists holds in a view before its first load; the player's zoom multiplies the view's
// pinned scale, holds for the next loads, and Ctrl+wheel over the view reports steps and never
// scrolls the page. Lines starting with "CHECK" are verdicts.
#include <glib.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include "tests/gtk/backend/Fixture.h"

using namespace ui;
using namespace backend_test;

namespace {

constexpr char kPage[] = "data:text/html,<!DOCTYPE html><title>zoom</title><body>zoom";
constexpr char kOther[] = "data:text/html,<!DOCTYPE html><title>other</title><body>other";

struct Pages : CompletedPages {
  int wheel = 0;
  void ZoomWheel(int steps) override { wheel += steps; }
};

WebKitWebView* FindView(GtkWidget* widget) {
  if (WEBKIT_IS_WEB_VIEW(widget)) return WEBKIT_WEB_VIEW(widget);
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  WebKitWebView* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* l = children; l && !found; l = l->next) found = FindView(GTK_WIDGET(l->data));
  g_list_free(children);
  return found;
}

bool Near(double a, double b) {
  return std::fabs(a - b) < 1e-6;
}

}  // namespace

void PlayerChecks(Platform& p) {
  // As the client starts with a kept mute: before any window or view.
  p.SetAudioMuted(true);
  Pages pages;
  BrowserForm shown(p, pages, "Player form", Bounds(100, 100, 600, 400), Rgb(0xC0C0C0));
  NativeBrowser* browser = shown.browser.get();
  WebKitWebView* view = FindView(GTK_WIDGET(shown.form->Handle()));
  Check(view != nullptr, "the view is found");
  if (!view) return;
  Check(webkit_web_view_get_is_muted(view), "the view is muted before its first load");

  const double pinned = webkit_web_view_get_zoom_level(view);
  browser->SetPageZoom(125);
  Check(Near(webkit_web_view_get_zoom_level(view), pinned * 1.25),
        "125 % multiplies the pinned scale (" + std::to_string(pinned) + ")");
  browser->Navigate(kPage);
  Check(RunUntil(
            p, [&] { return pages.completed > 0; }, 100),
        "the page loads");
  Check(webkit_web_view_get_is_muted(view), "and stays muted");
  browser->Navigate(kOther);
  Check(RunUntil(
            p, [&] { return pages.completed > 1; }, 100),
        "the next page loads");
  Check(Near(webkit_web_view_get_zoom_level(view), pinned * 1.25), "the zoom holds for it");

  // Ctrl+wheel over the view: reported, taken; without Ctrl the page's.
  const auto scroll = [&](GdkScrollDirection direction, guint state) {
    GdkEvent* e = gdk_event_new(GDK_SCROLL);
    e->scroll.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(view))));
    e->scroll.direction = direction;
    e->scroll.state = state;
    e->scroll.x = 100;
    e->scroll.y = 100;
    gdk_event_set_device(e, gdk_seat_get_pointer(gdk_display_get_default_seat(
                                gtk_widget_get_display(GTK_WIDGET(view)))));
    gboolean handled = FALSE;
    g_signal_emit_by_name(view, "scroll-event", e, &handled);
    gdk_event_free(e);
    return handled;
  };
  Check(scroll(GDK_SCROLL_UP, GDK_CONTROL_MASK) && pages.wheel == 1, "Ctrl+wheel up is a step in");
  Check(scroll(GDK_SCROLL_DOWN, GDK_CONTROL_MASK) && pages.wheel == 0,
        "Ctrl+wheel down a step out");
  scroll(GDK_SCROLL_DOWN, 0);
  Check(pages.wheel == 0, "the wheel alone is the page's");
  browser->SetPageZoom(100);
  Check(Near(webkit_web_view_get_zoom_level(view), pinned), "100 % is the pinned scale again");
  p.SetAudioMuted(false);
  Check(!webkit_web_view_get_is_muted(view), "unmuted, the view sounds");
}

int main() {
  return RunChecks(PlayerChecks);
}
