#include "platform/gtk/LoopCalls.h"

#include "platform/gtk/Runtime.h"

namespace ui::gtk {

struct LoopCalls::Call {
  LoopCalls* owner;
  int id;
  std::function<void()> fn;
};

LoopCalls::~LoopCalls() {
  alive_->store(false);
  for (const auto& [id, source] : sources_) g_source_remove(source);
}

gboolean LoopCalls::Fire(gpointer data) {
  auto* call = static_cast<Call*>(data);
  // Forgotten before it runs: fn may start another call or destroy what owns this.
  call->owner->sources_.erase(call->id);
  Guarded(call->fn);
  return G_SOURCE_REMOVE;
}

int LoopCalls::CallLater(std::uint32_t ms, std::function<void()> fn) {
  const int id = nextId_++;
  auto* call = new Call{this, id, std::move(fn)};
  sources_[id] = g_timeout_add_full(G_PRIORITY_DEFAULT, ms, &LoopCalls::Fire, call,
                                    [](gpointer p) { delete static_cast<Call*>(p); });
  return id;
}

void LoopCalls::Cancel(int id) {
  const auto it = sources_.find(id);
  if (it == sources_.end()) return;
  g_source_remove(it->second);
  sources_.erase(it);
}

void LoopCalls::Post(std::function<void()> fn) {
  struct Posted {
    std::shared_ptr<std::atomic<bool>> alive;
    std::function<void()> fn;
  };
  auto* posted = new Posted{alive_, std::move(fn)};
  // An idle source, not an invoke: that would run at once on the loop's own thread.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer p) -> gboolean {
        auto* call = static_cast<Posted*>(p);
        if (call->alive->load()) Guarded(call->fn);
        return G_SOURCE_REMOVE;
      },
      posted, [](gpointer p) { delete static_cast<Posted*>(p); });
}

}  // namespace ui::gtk
