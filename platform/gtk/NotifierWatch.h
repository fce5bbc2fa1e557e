#pragma once
// Follows the StatusNotifier watcher on the session bus: whether it runs and has a host (a
// panel that shows the items registered with it).
#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/GObjectPtr.h"

namespace ui::gtk {

class NotifierWatch {
 public:
  // Connects to the session bus; without one no host is ever present.
  NotifierWatch();
  NotifierWatch(const NotifierWatch&) = delete;
  NotifierWatch& operator=(const NotifierWatch&) = delete;
  ~NotifierWatch();

  // Asks the bus itself while no answer has come from watching yet.
  bool HostPresent();
  // Null without a session bus.
  GDBusConnection* Bus() const { return bus_.get(); }

  // Called when the watcher or its host came or went; a new watcher knows no items yet.
  // The call stops when the returned handle is dropped.
  using Listener = std::shared_ptr<const std::function<void()>>;
  Listener Listen(std::function<void()> changed);

 private:
  static void Appeared(GDBusConnection*, const gchar*, const gchar* owner, gpointer self);
  static void Vanished(GDBusConnection*, const gchar*, gpointer self);
  static void Signal(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                     const gchar* member, GVariant*, gpointer self);
  static void Answered(GObject* bus, GAsyncResult* result, gpointer self);
  void Ask();
  void Set(bool present);

  GRef<GDBusConnection> bus_;
  GRef<GCancellable> cancel_;
  guint watch_ = 0;
  guint signals_ = 0;
  std::string owner_;  // the watcher's unique name, empty while there is none
  bool known_ = false;
  bool present_ = false;
  std::vector<std::weak_ptr<const std::function<void()>>> listeners_;
};

}  // namespace ui::gtk
