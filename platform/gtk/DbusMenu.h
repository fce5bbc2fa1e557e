#pragma once
// A notification-area icon's menu exported on the session bus (com.canonical.dbusmenu), for
// panels that draw the menu themselves.
#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/BusObject.h"
#include "platform/gtk/GObjectPtr.h"
#include "ui/platform/Platform.h"

namespace ui::gtk {

class DbusMenu {
 public:
  using Items = std::function<std::vector<NativeMenuItem>()>;
  // The index into the items last read; called after the panel has had its reply.
  using Chosen = std::function<void(int index)>;

  // Exported at path until destroyed; raises ui::Exception when the path is taken.
  DbusMenu(GDBusConnection* bus, const char* path, Items items, Chosen chosen);
  DbusMenu(const DbusMenu&) = delete;
  DbusMenu& operator=(const DbusMenu&) = delete;
  ~DbusMenu();

 private:
  using Method = void (DbusMenu::*)(GVariant* args, GDBusMethodInvocation* call);
  // The interface's methods by name.
  static const Named<Method> kMethods[];
  static const GDBusInterfaceVTable kVTable;
  static void Call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                   GVariant* args, GDBusMethodInvocation* call, gpointer self);
  static GVariant* Property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                            const gchar* name, GError** error, gpointer self);
  void GetLayout(GVariant* args, GDBusMethodInvocation* call);
  void GetGroupProperties(GVariant* args, GDBusMethodInvocation* call);
  void GetProperty(GVariant* args, GDBusMethodInvocation* call);
  void Event(GVariant* args, GDBusMethodInvocation* call);
  void EventGroup(GVariant* args, GDBusMethodInvocation* call);
  void AboutToShow(GVariant* args, GDBusMethodInvocation* call);
  void AboutToShowGroup(GVariant* args, GDBusMethodInvocation* call);

  // Reads the items again; true when they differ from those last shown (a new revision).
  bool Refresh();
  // Refresh, and tell the panel when there is a new revision; true then.
  bool RefreshAndAnnounce(GDBusMethodInvocation* call);
  bool Known(int id) const { return id >= 0 && std::size_t(id) <= shown_.size(); }
  GVariant* Node(int id, int depth, GVariant* names) const;
  GVariant* Properties(int id, GVariant* names) const;
  void Happened(int id, const char* event);

  GRef<GDBusConnection> bus_;
  Items items_;
  Chosen chosen_;
  std::vector<NativeMenuItem> shown_;
  bool read_ = false;
  guint32 revision_ = 1;
  BusExport export_;
};

// "Ctrl+Shift+F5" as the menu's key list: [["Control", "Shift", "F5"]]; null for "".
GVariant* DbusMenuShortcut(const String& text);

}  // namespace ui::gtk
