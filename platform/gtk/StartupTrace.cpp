#include "platform/gtk/StartupTrace.h"

#include <glib.h>

#include <cstdio>
#include <set>
#include <string>

namespace ui::gtk {

void TraceStartup(const char* step, const char* detail) {
  static const bool on = g_getenv("TALVOR_TRACE_STARTUP") != nullptr;
  if (!on) return;
  std::fprintf(stderr, "talvor-trace %" G_GINT64_FORMAT " %s%s%s\n", g_get_monotonic_time(), step,
               detail ? " " : "", detail ? detail : "");
}

void TraceStartupOnce(const char* step) {
  static const bool on = g_getenv("TALVOR_TRACE_STARTUP") != nullptr;
  static std::set<std::string> done;
  if (on && done.insert(step).second) TraceStartup(step);
}

}  // namespace ui::gtk
