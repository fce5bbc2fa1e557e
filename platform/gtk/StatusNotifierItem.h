#pragma once
// A notification-area icon as a StatusNotifierItem on the session bus, with its menu, for the
// panels that show such items (and no XEmbed icons).
#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/gtk/BusObject.h"
#include "platform/gtk/DbusMenu.h"
#include "platform/gtk/GObjectPtr.h"
#include "ui/LifeToken.h"
#include "ui/platform/Platform.h"

namespace ui::gtk {

class StatusNotifierItem {
 public:
  // On the bus under a name of its own and registered with the watcher until destroyed.
  // One item a process at a time: the objects' paths are fixed by the protocol.
  StatusNotifierItem(GDBusConnection* bus, TrayIconHost& host, const Pixels& icon,
                     const String& hint);
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;
  ~StatusNotifierItem();
  // Whether another item of this process is on the bus now.
  static bool PathsTaken();

  void SetIcon(const Pixels& icon);
  void SetHint(const String& hint);
  // Asks the watcher to show the item; again after a new watcher came.
  void Register();

 private:
  // The interface's methods and properties by name.
  static const Named<void (*)(StatusNotifierItem&, GVariant*, GDBusMethodInvocation*)> kMethods[];
  static const Named<GVariant* (*)(const StatusNotifierItem&)> kProperties[];
  static const GDBusInterfaceVTable kVTable;
  static void Call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                   GVariant* args, GDBusMethodInvocation* call, gpointer self);
  static GVariant* Property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                            const gchar* name, GError** error, gpointer self);
  static void Acquired(GDBusConnection*, const gchar*, gpointer self);
  void Emit(const char* signal);
  // Runs f with the host from the main loop, after the caller's reply has left.
  void Deliver(std::function<void(TrayIconHost&)> f);

  GRef<GDBusConnection> bus_;
  TrayIconHost& host_;
  Pixels icon_;
  String hint_;
  std::string name_;
  GRef<GCancellable> cancel_;
  std::unique_ptr<DbusMenu> menu_;
  std::unique_ptr<BusExport> export_;
  guint owner_ = 0;
  bool named_ = false;
  LifeToken life_;
};

// The icon as the protocol's pixmap list: [(width, height, ARGB bytes, big-endian)], or none
// for an empty icon.
GVariant* IconPixmaps(const Pixels& icon);

// The name the desktop shows for this client (its items, its notifications).
std::string ClientTitle();

}  // namespace ui::gtk
