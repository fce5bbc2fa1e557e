#pragma once
// Desktop notifications through the session bus's notification service
// (org.freedesktop.Notifications), for the notification-area icons of the process.
#include <gio/gio.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/GObjectPtr.h"
#include "ui/LifeToken.h"
#include "ui/platform/Platform.h"

namespace ui::gtk {

class DesktopNotices {
 public:
  // Connects to the session bus and follows the service from now on; nothing here waits.
  DesktopNotices();
  DesktopNotices(const DesktopNotices&) = delete;
  DesktopNotices& operator=(const DesktopNotices&) = delete;
  ~DesktopNotices();

  // Shows notice for host (which hears its clicks and closes while hostLife lasts), with icon,
  // in place of the one of id replaces. False, and nothing shown, when the desktop has no
  // service. Until the bus has said whether there is one, notices wait; one that cannot be
  // shown after all is reported closed.
  bool Notify(TrayIconHost& host, std::weak_ptr<const int> hostLife, const DesktopNotice& notice,
              int replaces, const Pixels& icon);
  void Withdraw(const TrayIconHost& host, int id);
  void WithdrawAll(const TrayIconHost& host);
  // What has been sent leaves for the bus before the process ends.
  void Flush();

 private:
  enum class Service { Unknown, Absent, Present };
  struct Shown {
    TrayIconHost* host;
    std::weak_ptr<const int> hostLife;
    int id;
    std::uint32_t server = 0;  // the service's id, 0 until it answered
    bool withdrawn = false;    // closed as soon as the service's id is known
  };
  struct Waiting {
    std::uint64_t key;
    DesktopNotice notice;
    std::uint32_t replaces;
    Pixels icon;
  };

  static void GotBus(GObject*, GAsyncResult* result, gpointer self);
  static void Appeared(GDBusConnection*, const gchar*, const gchar* owner, gpointer self);
  static void Vanished(GDBusConnection*, const gchar*, gpointer self);
  static void GotActivatable(GObject* bus, GAsyncResult* result, gpointer self);
  static void GotCapabilities(GObject* bus, GAsyncResult* result, gpointer self);
  static void Answered(GObject* bus, GAsyncResult* result, gpointer call);
  static void Signal(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                     const gchar* member, GVariant* args, gpointer self);
  Service State() const;
  // Sends what waits, asks for the capabilities first, or drops it all, as the service stands.
  void Settle();
  void Send(const Waiting& waiting);
  void Close(std::uint32_t server);
  // host hears it from the main loop, if it is still there then.
  void Report(const Shown& shown, bool clicked);
  std::map<std::uint64_t, Shown>::iterator Find(const TrayIconHost& host, int id);
  void LogOnce(const char* what, const char* detail);

  GRef<GCancellable> cancel_;
  GRef<GDBusConnection> bus_;
  bool busKnown_ = false;
  guint watch_ = 0, signals_ = 0;
  bool ownerKnown_ = false, activatableKnown_ = false, activatable_ = false;
  std::string owner_;  // the service's unique name while it runs
  enum class Markup { Unknown, Asking, Yes, No } markup_ = Markup::Unknown;
  std::map<std::uint64_t, Shown> shown_;
  std::vector<Waiting> waiting_;
  std::uint64_t nextKey_ = 1;
  bool logged_ = false;
  LifeToken life_;
};

}  // namespace ui::gtk
