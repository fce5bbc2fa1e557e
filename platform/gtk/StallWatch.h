#pragma once
// Test aid: TALVOR_STALL_LOG=FILE measures how long the main loop could not take input. A
// 50 ms beat runs on the main context; a beat that lands while the delivery gate holds (the
// cache purge's nested wait) does not count, since input is only queued then. Each gap over
// 1 s is appended as "gap <ms> at <monotonic us> cpu <ms>[ held]" when it ends (cpu: the main
// thread's CPU time in it; held: the gate held input during it), and "longest <ms>" each time
// the longest gap grows. Off unless the variable is set.
#include <glib.h>

#include <cstdio>
#include <memory>

namespace ui::gtk {

class DeliveryGate;

class StallWatch {
 public:
  // A running watch, or nullptr when the variable is unset or its file cannot be opened.
  static std::unique_ptr<StallWatch> FromEnvironment(DeliveryGate& gate);
  ~StallWatch();
  StallWatch(const StallWatch&) = delete;
  StallWatch& operator=(const StallWatch&) = delete;

 private:
  struct Close {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  StallWatch(DeliveryGate& gate, std::FILE* out);
  static gboolean Beat(gpointer self);
  // The loop could take input now.
  void Free();

  DeliveryGate& gate_;
  std::unique_ptr<std::FILE, Close> out_;
  guint source_ = 0;
  gint64 last_ = 0;  // monotonic microseconds of the last counted beat; 0 before the first
  gint64 lastCpu_ = 0;
  gint64 longest_ = 0;
  bool held_ = false;  // the gate held input since the last counted beat
};

}  // namespace ui::gtk
