#include "platform/gtk/StallWatch.h"

#include <ctime>

#include "platform/gtk/DeliveryGate.h"

namespace ui::gtk {

namespace {
constexpr guint kBeatMs = 50;
constexpr gint64 kReportUs = 1000 * 1000;

// CPU time of the calling (main) thread in microseconds.
gint64 ThreadCpuUs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return gint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}
}  // namespace

std::unique_ptr<StallWatch> StallWatch::FromEnvironment(DeliveryGate& gate) {
  const char* path = g_getenv("TALVOR_STALL_LOG");
  if (!path || !*path) return nullptr;
  std::FILE* out = std::fopen(path, "a");
  if (!out) return nullptr;
  return std::unique_ptr<StallWatch>(new StallWatch(gate, out));
}

StallWatch::StallWatch(DeliveryGate& gate, std::FILE* out) : gate_(gate), out_(out) {
  source_ = g_timeout_add(kBeatMs, &StallWatch::Beat, this);
}

StallWatch::~StallWatch() {
  g_source_remove(source_);
}

gboolean StallWatch::Beat(gpointer p) {
  auto* self = static_cast<StallWatch*>(p);
  if (self->gate_.Holding())
    self->held_ = true;
  else
    self->Free();
  return G_SOURCE_CONTINUE;
}

void StallWatch::Free() {
  const gint64 now = g_get_monotonic_time();
  const gint64 cpu = ThreadCpuUs();
  // The first beat starts the clock: start-up before the main loop runs is not a stall.
  const gint64 gap = last_ ? now - last_ : 0;
  last_ = now;
  bool wrote = false;
  if (gap > kReportUs) {
    // When it ended (on the clock of TALVOR_TRACE_STARTUP), the main thread's CPU time in it
    // (little of it: the thread waited or did not get a CPU), and whether the gate held input.
    std::fprintf(out_.get(),
                 "gap %" G_GINT64_FORMAT " at %" G_GINT64_FORMAT " cpu %" G_GINT64_FORMAT "%s\n",
                 gap / 1000, now, (cpu - lastCpu_) / 1000, held_ ? " held" : "");
    wrote = true;
  }
  lastCpu_ = cpu;
  held_ = false;
  if (gap > longest_) {
    // Written as it grows, so a client that ends through exit() leaves its figure too.
    longest_ = gap;
    std::fprintf(out_.get(), "longest %" G_GINT64_FORMAT "\n", gap / 1000);
    wrote = true;
  }
  if (wrote) std::fflush(out_.get());
}

}  // namespace ui::gtk
