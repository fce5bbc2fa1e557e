// A page property read waits for the web process in a nested main-loop iteration (see
// PageScript.cpp). Win32 answers such reads in-process without pumping messages, so the
// library's handlers are written as if nothing else can run meanwhile. The gate keeps that
// promise: input events, browser events and window notifications that arrive during the wait
// are queued and delivered in order from an idle callback once the outermost wait is over.
// Painting is not held back; a paint only reads state.
#include "platform/gtk/DeliveryGate.h"

namespace ui::gtk {

DeliveryGate::~DeliveryGate() {
  if (drainSource_) g_source_remove(drainSource_);
  if (stretchEnd_) g_source_remove(stretchEnd_);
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
  // At input's own priority: the stretch ends when the loop takes input again.
  if (stretchStart_ && !stretchEnd_)
    stretchEnd_ = g_idle_add_full(G_PRIORITY_DEFAULT, &DeliveryGate::EndStretch, this, nullptr);
}

gboolean DeliveryGate::EndStretch(gpointer p) {
  auto* self = static_cast<DeliveryGate*>(p);
  if (self->depth_ > 0) {
    self->stretchEnd_ = 0;  // the wait's release schedules it again
    return G_SOURCE_REMOVE;
  }
  if (!self->queue_.empty()) return G_SOURCE_CONTINUE;  // the drain runs first
  self->stretchEnd_ = 0;
  self->stretchStart_ = 0;
  if (self->stretchEndWatch_) self->stretchEndWatch_();
  return G_SOURCE_REMOVE;
}

guint DeliveryGate::HoldLeftMs(guint budgetMs) const {
  if (!stretchStart_) return budgetMs;
  const gint64 spentMs = (g_get_monotonic_time() - stretchStart_) / 1000;
  return spentMs >= gint64(budgetMs) ? 0 : guint(budgetMs - spentMs);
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
  if (!stretchStart_) stretchStart_ = g_get_monotonic_time();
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
