#pragma once
// Holds back deliveries to the library while the cache purge waits in a nested main loop.
#include <glib.h>

#include <deque>
#include <functional>

namespace ui::gtk {

class DeliveryGate {
 public:
  DeliveryGate() = default;
  DeliveryGate(const DeliveryGate&) = delete;
  DeliveryGate& operator=(const DeliveryGate&) = delete;
  ~DeliveryGate();

  bool Holding() const { return depth_ > 0; }
  // Whether Run would queue now (holding, or earlier deliveries still waiting).
  bool Queuing() const { return depth_ > 0 || !queue_.empty(); }
  // Runs f now, or queues it (in order) until the last hold is released.
  void Run(std::function<void()> f);

  // Iterates the main context, deliveries held back, until done turns true or timeoutMs has
  // passed; whether done came in time.
  bool WaitFor(const bool& done, guint timeoutMs);

  // Scoped hold.
  class Hold {
   public:
    explicit Hold(DeliveryGate& gate) : gate_(gate) { ++gate_.depth_; }
    ~Hold() { gate_.Release(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    DeliveryGate& gate_;
  };

 private:
  void Release();
  static gboolean Drain(gpointer self);
  int depth_ = 0;
  std::deque<std::function<void()>> queue_;
  guint drainSource_ = 0;
};

}  // namespace ui::gtk
