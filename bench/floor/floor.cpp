// One window, one web view, no profile of its own: the address on the command line loads at
// once. What the client spends beyond this program is its own. Like the client, it draws
// without GL where there is no GPU render node: a software GL rasteriser costs seconds of
// shader compiling on a fresh profile, which no floor should include.
// "bench-floor <CLOCK_MONOTONIC us> first-paint" on stderr marks the window's first paint, on
// the clock the bench reads.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace {

gboolean FirstPaint(GtkWidget* window, cairo_t*, gpointer) {
  std::fprintf(stderr, "bench-floor %" G_GINT64_FORMAT " first-paint\n", g_get_monotonic_time());
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(FirstPaint), nullptr);
  return FALSE;
}

bool HaveRenderNode() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
    if (entry.path().filename().string().starts_with("renderD")) return true;
  return false;
}

// The launcher's size, or with "--game-window" the size the client's game window takes (four
// fifths of the work area each way), so that the floor shows the game page with as many pixels.
void SizeWindow(GtkWindow* window, bool gameWindow) {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (!gameWindow || !monitor) {
    gtk_window_set_default_size(window, 1134, 691);
    return;
  }
  GdkRectangle work;
  gdk_monitor_get_workarea(monitor, &work);
  gtk_window_set_default_size(window, int(work.width * 0.8), int(work.height * 0.8));
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const bool gameWindow = argc == 3 && std::string_view(argv[1]) == "--game-window";
  if (argc != 2 && !gameWindow) {
    std::fprintf(stderr, "usage: bench_floor [--game-window] URL\n");
    return 2;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  SizeWindow(GTK_WINDOW(window), gameWindow);
  GtkWidget* view = webkit_web_view_new();
  if (!HaveRenderNode())
    webkit_settings_set_hardware_acceleration_policy(
        webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
        WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_signal_connect_after(window, "draw", G_CALLBACK(FirstPaint), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[argc - 1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
