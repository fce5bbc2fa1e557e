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

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_floor URL\n");
    return 2;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1134, 691);
  GtkWidget* view = webkit_web_view_new();
  if (!HaveRenderNode())
    webkit_settings_set_hardware_acceleration_policy(
        webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
        WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_signal_connect_after(window, "draw", G_CALLBACK(FirstPaint), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
