// Every call to the bus is asynchronous: a service that is missing, slow or silent costs the
// client nothing but the notices it does not show. Whether there is a service is known from
// watching its name (or from the bus's list of names it can start on demand, as many desktops
// start theirs at the first notification); the service's ids come back later than Notify
// returns, so a notice withdrawn before its id came is closed once it comes. A service that
// reads markup in the body (capability "body-markup") gets the body escaped, so that the page's
// text shows as written; the summary is plain text by the protocol.
#include "platform/gtk/DesktopNotices.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/gtk/NoticePage.h"
#include "platform/gtk/Runtime.h"
#include "platform/gtk/StatusNotifierItem.h"

namespace ui::gtk {

namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
// A service that has not answered by then is not going to.
constexpr int kCallTimeoutMs = 10000;
// How long the client's end waits for its last withdrawals to reach the bus.
constexpr int kFlushWaitMs = 500;

GVariant* ImageData(const Pixels& icon) {
  std::string bytes;
  bytes.reserve(icon.argb.size() * 4);
  for (const std::uint32_t argb : icon.argb)
    for (const int shift : {16, 8, 0, 24}) bytes += char((argb >> shift) & 0xFF);
  GVariant* data = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, bytes.data(), bytes.size(), 1);
  return g_variant_new("(iiibii@ay)", icon.width, icon.height, icon.width * 4, TRUE, 8, 4, data);
}

bool IsCancelled(const GError* error) {
  return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

// The answer of a call, with its error; nothing (and the error dropped) when it was cancelled.
struct Reply {
  GVariantPtr value;
  GErrorPtr error;
  bool cancelled = false;
};
Reply Finish(GObject* bus, GAsyncResult* result) {
  GError* error = nullptr;
  Reply reply;
  reply.value.reset(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error));
  reply.error.reset(error);
  reply.cancelled = error && IsCancelled(error);
  return reply;
}

bool Lists(GVariant* reply, const char* name) {
  GVariantIter* names = nullptr;
  g_variant_get(reply, "(as)", &names);
  bool found = false;
  const char* each = nullptr;
  while (g_variant_iter_next(names, "&s", &each)) found = found || std::strcmp(each, name) == 0;
  g_variant_iter_free(names);
  return found;
}

struct Call {
  std::weak_ptr<const int> life;
  DesktopNotices* self;
  std::uint64_t key;
};

}  // namespace

DesktopNotices::DesktopNotices() : cancel_(g_cancellable_new()) {
  g_bus_get(G_BUS_TYPE_SESSION, cancel_.get(), GotBus, this);
}

DesktopNotices::~DesktopNotices() {
  for (const auto& [key, shown] : shown_)
    if (shown.server) Close(shown.server);
  Flush();
  g_cancellable_cancel(cancel_.get());
  if (signals_) g_dbus_connection_signal_unsubscribe(bus_.get(), signals_);
  if (watch_) g_bus_unwatch_name(watch_);
}

void DesktopNotices::GotBus(GObject*, GAsyncResult* result, gpointer p) {
  GError* error = nullptr;
  GRef<GDBusConnection> bus(g_bus_get_finish(result, &error));
  const GErrorPtr failed(error);
  if (failed && IsCancelled(failed.get())) return;
  auto* self = static_cast<DesktopNotices*>(p);
  self->busKnown_ = true;
  self->bus_ = bus;
  if (!bus) return self->Settle();
  self->watch_ = g_bus_watch_name_on_connection(bus.get(), kService, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                Appeared, Vanished, self, nullptr);
  self->signals_ =
      g_dbus_connection_signal_subscribe(bus.get(), nullptr, kService, nullptr, kPath, nullptr,
                                         G_DBUS_SIGNAL_FLAGS_NONE, Signal, self, nullptr);
  g_dbus_connection_call(bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                         "org.freedesktop.DBus", "ListActivatableNames", nullptr,
                         G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs,
                         self->cancel_.get(), GotActivatable, self);
}

void DesktopNotices::Appeared(GDBusConnection*, const gchar*, const gchar* owner, gpointer p) {
  auto* self = static_cast<DesktopNotices*>(p);
  self->ownerKnown_ = true;
  self->owner_ = owner;
  // A service of its own mind; one started by our question answers it.
  if (self->markup_ != Markup::Asking) self->markup_ = Markup::Unknown;
  self->Settle();
}

void DesktopNotices::Vanished(GDBusConnection*, const gchar*, gpointer p) {
  auto* self = static_cast<DesktopNotices*>(p);
  self->ownerKnown_ = true;
  self->owner_.clear();
  self->markup_ = Markup::Unknown;
  // What it showed went with it.
  for (auto it = self->shown_.begin(); it != self->shown_.end();) {
    if (!it->second.server) {
      ++it;
      continue;
    }
    if (!it->second.withdrawn) self->Report(it->second, false);
    it = self->shown_.erase(it);
  }
  self->Settle();
}

void DesktopNotices::GotActivatable(GObject* bus, GAsyncResult* result, gpointer p) {
  const Reply reply = Finish(bus, result);
  if (reply.cancelled) return;
  auto* self = static_cast<DesktopNotices*>(p);
  self->activatableKnown_ = true;
  self->activatable_ = reply.value && Lists(reply.value.get(), kService);
  self->Settle();
}

DesktopNotices::Service DesktopNotices::State() const {
  if (!busKnown_) return Service::Unknown;
  if (!bus_) return Service::Absent;
  if (!owner_.empty()) return Service::Present;
  if (!ownerKnown_ || !activatableKnown_) return Service::Unknown;
  return activatable_ ? Service::Present : Service::Absent;
}

bool DesktopNotices::Notify(TrayIconHost& host, std::weak_ptr<const int> hostLife,
                            const DesktopNotice& notice, int replaces, const Pixels& icon) {
  if (State() == Service::Absent) return false;
  std::uint32_t server = 0;
  if (const auto old = replaces ? Find(host, replaces) : shown_.end(); old != shown_.end()) {
    // The service's own replace keeps the place on the desktop; one it has no id for yet is
    // closed instead once the id comes (or never sent).
    if (old->second.server && !old->second.withdrawn) {
      server = old->second.server;
      shown_.erase(old);
    } else {
      Withdraw(host, replaces);
    }
  }
  const std::uint64_t key = nextKey_++;
  shown_.emplace(key, Shown{&host, std::move(hostLife), notice.id});
  waiting_.push_back({key, notice, server, icon});
  Settle();
  return true;
}

void DesktopNotices::Settle() {
  switch (State()) {
    case Service::Unknown:
      return;
    case Service::Absent: {
      const std::vector<Waiting> dropped = std::move(waiting_);
      waiting_.clear();
      for (const Waiting& w : dropped)
        if (const auto it = shown_.find(w.key); it != shown_.end()) {
          if (!it->second.withdrawn) Report(it->second, false);
          shown_.erase(it);
        }
      if (!dropped.empty()) LogOnce("the desktop has no notification service", nullptr);
      return;
    }
    case Service::Present:
      break;
  }
  if (waiting_.empty() || markup_ == Markup::Asking) return;
  if (markup_ == Markup::Unknown) {
    // This call may start the service.
    markup_ = Markup::Asking;
    g_dbus_connection_call(bus_.get(), kService, kPath, kService, "GetCapabilities", nullptr,
                           G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs,
                           cancel_.get(), GotCapabilities, this);
    return;
  }
  const std::vector<Waiting> ready = std::move(waiting_);
  waiting_.clear();
  for (const Waiting& w : ready) Send(w);
}

void DesktopNotices::GotCapabilities(GObject* bus, GAsyncResult* result, gpointer p) {
  const Reply reply = Finish(bus, result);
  if (reply.cancelled) return;
  auto* self = static_cast<DesktopNotices*>(p);
  if (!reply.value) self->LogOnce("the notification service did not answer", reply.error->message);
  // Not knowing, the body goes escaped: at worst an entity shows as written.
  const bool markup = !reply.value || Lists(reply.value.get(), "body-markup");
  self->markup_ = markup ? Markup::Yes : Markup::No;
  self->Settle();
}

void DesktopNotices::Send(const Waiting& w) {
  const auto it = shown_.find(w.key);
  if (it == shown_.end() || it->second.withdrawn) {
    if (it != shown_.end()) shown_.erase(it);
    return;
  }
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&actions, "s", "default");
  g_variant_builder_add(&actions, "s", "打开");
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  if (!w.icon.Empty()) g_variant_builder_add(&hints, "{sv}", "image-data", ImageData(w.icon));
  const std::string body = markup_ == Markup::Yes ? MarkupEscaped(w.notice.body) : w.notice.body;
  GVariant* args = g_variant_new("(susssasa{sv}i)", ClientTitle().c_str(), w.replaces, "",
                                 w.notice.title.c_str(), body.c_str(), &actions, &hints, -1);
  g_dbus_connection_call(bus_.get(), kService, kPath, kService, "Notify", args,
                         G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs,
                         cancel_.get(), Answered, new Call{life_.Watch(), this, w.key});
}

void DesktopNotices::Answered(GObject* bus, GAsyncResult* result, gpointer p) {
  const std::unique_ptr<Call> call(static_cast<Call*>(p));
  const Reply reply = Finish(bus, result);
  if (reply.cancelled || call->life.expired()) return;
  DesktopNotices* self = call->self;
  const auto it = self->shown_.find(call->key);
  if (!reply.value) {
    self->LogOnce("the notification service did not show a notification", reply.error->message);
    if (it == self->shown_.end()) return;
    if (!it->second.withdrawn) self->Report(it->second, false);
    self->shown_.erase(it);
    return;
  }
  std::uint32_t server = 0;
  g_variant_get(reply.value.get(), "(u)", &server);
  if (it == self->shown_.end() || it->second.withdrawn) {
    self->Close(server);
    if (it != self->shown_.end()) self->shown_.erase(it);
    return;
  }
  it->second.server = server;
}

void DesktopNotices::Signal(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                            const gchar* member, GVariant* args, gpointer p) {
  auto* self = static_cast<DesktopNotices*>(p);
  if (self->owner_.empty() || self->owner_ != sender) return;
  const bool clicked = std::strcmp(member, "ActionInvoked") == 0 &&
                       g_variant_is_of_type(args, G_VARIANT_TYPE("(us)"));
  const bool closed = std::strcmp(member, "NotificationClosed") == 0 &&
                      g_variant_is_of_type(args, G_VARIANT_TYPE("(uu)"));
  if (!clicked && !closed) return;
  std::uint32_t server = 0;
  const char* action = "";
  if (clicked)
    g_variant_get(args, "(u&s)", &server, &action);
  else
    g_variant_get(args, "(uu)", &server, nullptr);
  if (!server || (clicked && std::strcmp(action, "default") != 0)) return;
  const auto it = std::find_if(self->shown_.begin(), self->shown_.end(),
                               [server](const auto& s) { return s.second.server == server; });
  if (it == self->shown_.end() || it->second.withdrawn) return;
  self->Report(it->second, clicked);
  if (closed) self->shown_.erase(it);
}

void DesktopNotices::Report(const Shown& shown, bool clicked) {
  auto deliver = [host = shown.host, life = shown.hostLife, id = shown.id, clicked] {
    if (life.expired()) return;
    Guarded([&] {
      if (clicked)
        host->TrayNoticeClicked(id);
      else
        host->TrayNoticeClosed(id);
    });
  };
  if (Runtime* runtime = RuntimeIfAny())
    runtime->gate.Run(std::move(deliver));
  else
    deliver();
}

std::map<std::uint64_t, DesktopNotices::Shown>::iterator DesktopNotices::Find(
    const TrayIconHost& host, int id) {
  return std::find_if(shown_.begin(), shown_.end(), [&](const auto& s) {
    return s.second.host == &host && s.second.id == id && !s.second.withdrawn;
  });
}

void DesktopNotices::Withdraw(const TrayIconHost& host, int id) {
  const auto it = Find(host, id);
  if (it == shown_.end()) return;
  const std::uint64_t key = it->first;
  const auto unsent = std::find_if(waiting_.begin(), waiting_.end(),
                                   [key](const Waiting& w) { return w.key == key; });
  if (unsent != waiting_.end()) {
    waiting_.erase(unsent);
    shown_.erase(it);
  } else if (it->second.server) {
    Close(it->second.server);
    shown_.erase(it);
  } else {
    it->second.withdrawn = true;  // closed when Notify's answer comes
  }
}

void DesktopNotices::WithdrawAll(const TrayIconHost& host) {
  std::vector<int> ids;
  for (const auto& [key, shown] : shown_)
    if (shown.host == &host && !shown.withdrawn) ids.push_back(shown.id);
  for (const int id : ids) Withdraw(host, id);
  // An answer still owed finds no host to tell.
  for (auto& [key, shown] : shown_)
    if (shown.host == &host) shown.hostLife.reset();
}

void DesktopNotices::Close(std::uint32_t server) {
  // No answer asked for, and not cancelled with us: it must go even as the client ends.
  g_dbus_connection_call(bus_.get(), kService, kPath, kService, "CloseNotification",
                         g_variant_new("(u)", server), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
                         kCallTimeoutMs, nullptr, nullptr, nullptr);
}

void DesktopNotices::Flush() {
  if (!bus_) return;
  // A bus that stopped reading must not keep the client from ending: the flush is given up
  // after a moment, by a thread of its own, since this one waits.
  GCancellable* cancel = g_cancellable_new();
  g_object_ref(cancel);
  try {
    std::thread([cancel] {
      std::this_thread::sleep_for(std::chrono::milliseconds(kFlushWaitMs));
      g_cancellable_cancel(cancel);
      g_object_unref(cancel);
    }).detach();
  } catch (const std::system_error&) {
    g_object_unref(cancel);  // no thread: the flush goes unguarded
  }
  g_dbus_connection_flush_sync(bus_.get(), cancel, nullptr);
  g_object_unref(cancel);
}

void DesktopNotices::LogOnce(const char* what, const char* detail) {
  if (logged_) return;
  logged_ = true;
  std::fprintf(stderr, "talvor: notifications: %s%s%s\n", what, detail ? ": " : "",
               detail ? detail : "");
}

}  // namespace ui::gtk
