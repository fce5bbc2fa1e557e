#pragma once
// Later work on the GTK main loop: timed calls that can be cancelled, and calls posted from
// other threads. Nothing runs once this is gone.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include <glib.h>

namespace ui::gtk {

class LoopCalls {
 public:
  LoopCalls() = default;
  LoopCalls(const LoopCalls&) = delete;
  LoopCalls& operator=(const LoopCalls&) = delete;
  ~LoopCalls();

  int CallLater(std::uint32_t ms, std::function<void()> fn);
  void Cancel(int id);
  // Safe from any thread.
  void Post(std::function<void()> fn);

 private:
  struct Call;
  static gboolean Fire(gpointer data);
  std::map<int, guint> sources_;
  int nextId_ = 1;
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace ui::gtk
