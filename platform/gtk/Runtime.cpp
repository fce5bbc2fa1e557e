#include "platform/gtk/Runtime.h"

#include "platform/gtk/PopupWindows.h"
#include "platform/gtk/StallWatch.h"
#include "platform/gtk/WebContext.h"
#include "ui/platform/WindowCode.h"

namespace ui::gtk {

namespace {
Runtime* current = nullptr;
}

Runtime::Runtime()
    : popups(std::make_unique<PopupWindows>()), stallWatch(StallWatch::FromEnvironment(gate)) {
  current = this;
}

Runtime::~Runtime() {
  stallWatch.reset();
  popups.reset();
  web.reset();
  if (current == this) current = nullptr;
}

WebContext& Runtime::Web() {
  if (!web) web = std::make_unique<WebContext>();
  return *web;
}

Runtime& TheRuntime() {
  return *current;
}

Runtime* RuntimeIfAny() {
  return current;
}

std::uint32_t TickNow() {
  return std::uint32_t(g_get_monotonic_time() / 1000);
}

void PostIdle(std::function<void()> f, guint delayMs) {
  using Fn = std::function<void()>;
  auto run = [](gpointer p) -> gboolean {
    (*static_cast<Fn*>(p))();
    return G_SOURCE_REMOVE;
  };
  auto drop = [](gpointer p) { delete static_cast<Fn*>(p); };
  if (delayMs == 0)
    g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, run, new Fn(std::move(f)), drop);
  else
    g_timeout_add_full(G_PRIORITY_DEFAULT_IDLE, delayMs, run, new Fn(std::move(f)), drop);
}

void Guarded(const std::function<void()>& f) noexcept {
  RunWindowCode(f);
}

}  // namespace ui::gtk
