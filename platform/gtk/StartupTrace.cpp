#include "platform/gtk/StartupTrace.h"

#include <glib.h>

#include <cstdio>

namespace ui::gtk {

void TraceStartup(const char* step, const char* detail) {
  static const bool on = g_getenv("TALVOR_TRACE_STARTUP") != nullptr;
  if (!on) return;
  std::fprintf(stderr, "talvor-trace %" G_GINT64_FORMAT " %s%s%s\n", g_get_monotonic_time(), step,
               detail ? " " : "", detail ? detail : "");
}

}  // namespace ui::gtk
