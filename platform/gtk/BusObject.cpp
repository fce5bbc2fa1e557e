#include "platform/gtk/BusObject.h"

#include <string>

#include "ui/Exception.h"

namespace ui::gtk {

BusInterface::BusInterface(const char* xml) : node_(g_dbus_node_info_new_for_xml(xml, nullptr)) {}

BusExport::BusExport(GDBusConnection* bus, const char* path, const BusInterface& interface,
                     const GDBusInterfaceVTable& vtable, gpointer self, const char* what)
    : bus_(GRef<GDBusConnection>::Retain(bus)) {
  GError* error = nullptr;
  id_ = g_dbus_connection_register_object(bus, path, interface.Info(), &vtable, self, nullptr,
                                          &error);
  const GErrorPtr failed(error);
  if (!id_) throw Exception(std::string(what) + ": " + failed->message);
}

BusExport::~BusExport() {
  g_dbus_connection_unregister_object(bus_.get(), id_);
}

void ReturnNoSuchMethod(GDBusMethodInvocation* call, const char* method) {
  g_dbus_method_invocation_return_error(call, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                        "No method %s", method);
}

GVariant* NoSuchProperty(GError** error, const char* name) {
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", name);
  return nullptr;
}

}  // namespace ui::gtk
