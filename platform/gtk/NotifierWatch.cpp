// Watchers announce hosts by a signal but not their leaving, and some answer the host
// property as true for good; a host that leaves is noticed when a host-unregistered signal
// or the watcher's own exit says so.
#include "platform/gtk/NotifierWatch.h"

#include <algorithm>
#include <cstring>

namespace ui::gtk {

namespace {

constexpr char kWatcher[] = "org.kde.StatusNotifierWatcher";
constexpr char kWatcherPath[] = "/StatusNotifierWatcher";

GVariant* HostQuery() {
  return g_variant_new("(ss)", kWatcher, "IsStatusNotifierHostRegistered");
}

bool HostAnswer(GVariant* reply) {
  GVariant* inner = nullptr;
  g_variant_get(reply, "(v)", &inner);
  const GVariantPtr value(inner);
  return value && g_variant_is_of_type(value.get(), G_VARIANT_TYPE_BOOLEAN) &&
         g_variant_get_boolean(value.get());
}

}  // namespace

NotifierWatch::NotifierWatch() : cancel_(g_cancellable_new()) {
  bus_ = GRef<GDBusConnection>(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus_) return;
  watch_ = g_bus_watch_name_on_connection(bus_.get(), kWatcher, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                          Appeared, Vanished, this, nullptr);
  signals_ =
      g_dbus_connection_signal_subscribe(bus_.get(), nullptr, kWatcher, nullptr, kWatcherPath,
                                         nullptr, G_DBUS_SIGNAL_FLAGS_NONE, Signal, this, nullptr);
}

NotifierWatch::~NotifierWatch() {
  g_cancellable_cancel(cancel_.get());
  if (signals_) g_dbus_connection_signal_unsubscribe(bus_.get(), signals_);
  if (watch_) g_bus_unwatch_name(watch_);
}

bool NotifierWatch::HostPresent() {
  if (!bus_) return false;
  if (!known_) {
    GVariantPtr reply(g_dbus_connection_call_sync(
        bus_.get(), kWatcher, kWatcherPath, "org.freedesktop.DBus.Properties", "Get", HostQuery(),
        G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 1000, nullptr, nullptr));
    known_ = true;
    present_ = reply && HostAnswer(reply.get());
  }
  return present_;
}

NotifierWatch::Listener NotifierWatch::Listen(std::function<void()> changed) {
  auto listener = std::make_shared<const std::function<void()>>(std::move(changed));
  std::erase_if(listeners_, [](const auto& l) { return l.expired(); });
  listeners_.push_back(listener);
  return listener;
}

void NotifierWatch::Appeared(GDBusConnection*, const gchar*, const gchar* owner, gpointer self) {
  auto* watch = static_cast<NotifierWatch*>(self);
  watch->owner_ = owner;
  watch->known_ = false;
  watch->Ask();
}

void NotifierWatch::Vanished(GDBusConnection*, const gchar*, gpointer self) {
  auto* watch = static_cast<NotifierWatch*>(self);
  const bool changed = !watch->owner_.empty() || watch->present_;
  watch->owner_.clear();
  watch->known_ = true;
  if (changed) watch->Set(false);
}

void NotifierWatch::Signal(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                           const gchar* member, GVariant*, gpointer self) {
  auto* watch = static_cast<NotifierWatch*>(self);
  if (watch->owner_.empty() || watch->owner_ != sender) return;
  if (std::strcmp(member, "StatusNotifierHostRegistered") == 0) {
    if (watch->known_ && watch->present_) return;
    watch->known_ = true;
    watch->Set(true);
  } else if (std::strcmp(member, "StatusNotifierHostUnregistered") == 0) {
    watch->Ask();
  }
}

void NotifierWatch::Ask() {
  g_dbus_connection_call(bus_.get(), kWatcher, kWatcherPath, "org.freedesktop.DBus.Properties",
                         "Get", HostQuery(), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
                         -1, cancel_.get(), Answered, this);
}

void NotifierWatch::Answered(GObject* bus, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  GVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error));
  const GErrorPtr failed(error);
  // Cancelled: the watch is gone.
  if (failed && g_error_matches(failed.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  auto* watch = static_cast<NotifierWatch*>(self);
  watch->known_ = true;
  watch->Set(reply && HostAnswer(reply.get()));
}

// Listeners hear every change of watcher, even with the answer unchanged: a watcher that
// came back must be told of the items again.
void NotifierWatch::Set(bool present) {
  present_ = present;
  const auto listeners = listeners_;
  for (const auto& weak : listeners)
    if (const auto listener = weak.lock()) (*listener)();
}

}  // namespace ui::gtk
