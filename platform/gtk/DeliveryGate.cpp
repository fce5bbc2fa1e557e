// The cache purge waits for WebKit's network process in a nested main-loop iteration inside
// its dialog (see WebsiteCache.cpp). Win32 purges without pumping messages, so the dialog's
// handler is written as if nothing else can run meanwhile. The gate keeps that promise: input
// events, browser events and window notifications that arrive during the wait are queued and
// delivered in order from an idle callback once the wait is over. Painting is not held back;
// a paint only reads state. Nothing waits for a page.
#include "platform/gtk/DeliveryGate.h"

namespace ui::gtk {

DeliveryGate::~DeliveryGate() {
  if (drainSource_) g_source_remove(drainSource_);
}

void DeliveryGate::Run(std::function<void()> f) {
  if (depth_ == 0 && queue_.empty()) {
    f();
    return;
  }
  queue_.push_back(std::move(f));
}

void DeliveryGate::Release() {
  if (--depth_ > 0) return;
  if (!queue_.empty() && !drainSource_)
    drainSource_ = g_idle_add_full(G_PRIORITY_DEFAULT, &DeliveryGate::Drain, this, nullptr);
}

gboolean DeliveryGate::Drain(gpointer p) {
  auto* self = static_cast<DeliveryGate*>(p);
  self->drainSource_ = 0;
  // Each delivery may wait again (and queue more); stop then and let that release reschedule.
  while (self->depth_ == 0 && !self->queue_.empty()) {
    std::function<void()> f = std::move(self->queue_.front());
    self->queue_.pop_front();
    f();
  }
  return G_SOURCE_REMOVE;
}

bool DeliveryGate::WaitFor(const bool& done, guint timeoutMs) {
  bool timedOut = false;
  Hold hold(*this);
  const guint timer = g_timeout_add(
      timeoutMs,
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &timedOut);
  while (!done && !timedOut) g_main_context_iteration(nullptr, TRUE);
  if (!timedOut) g_source_remove(timer);
  return done;
}

}  // namespace ui::gtk
