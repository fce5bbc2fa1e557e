#pragma once
// What our objects on the session bus share: the interface's introspection parsed once, the
// export that lasts as long as its owner, and methods and properties looked up by name in a
// table of the class that serves them.
#include <gio/gio.h>

#include <cstddef>
#include <cstring>
#include <memory>

#include "platform/gtk/GObjectPtr.h"

namespace ui::gtk {

// The one interface an introspection text declares.
class BusInterface {
 public:
  explicit BusInterface(const char* xml);
  GDBusInterfaceInfo* Info() const { return node_->interfaces[0]; }

 private:
  std::unique_ptr<GDBusNodeInfo, FreeWith<g_dbus_node_info_unref>> node_;
};

// The interface of introspection text Xml, parsed on first use and kept (the exports hold
// references of their own).
template <const char* Xml>
const BusInterface& Parsed() {
  static const BusInterface parsed(Xml);
  return parsed;
}

// An object exported at path until destroyed; raises ui::Exception, naming what, when the
// path is taken.
class BusExport {
 public:
  BusExport(GDBusConnection* bus, const char* path, const BusInterface& interface,
            const GDBusInterfaceVTable& vtable, gpointer self, const char* what);
  BusExport(const BusExport&) = delete;
  BusExport& operator=(const BusExport&) = delete;
  ~BusExport();

 private:
  GRef<GDBusConnection> bus_;
  guint id_ = 0;
};

// One row of a table of methods or properties.
template <class Handler>
struct Named {
  const char* name;
  Handler handler;
};

// The handler of the row called name, or null.
template <class Handler, std::size_t N>
const Handler* FindNamed(const Named<Handler> (&table)[N], const char* name) {
  for (const Named<Handler>& row : table)
    if (std::strcmp(row.name, name) == 0) return &row.handler;
  return nullptr;
}

// The answers for a name no table has.
void ReturnNoSuchMethod(GDBusMethodInvocation* call, const char* method);
GVariant* NoSuchProperty(GError** error, const char* name);

}  // namespace ui::gtk
