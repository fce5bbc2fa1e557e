// Panels call Activate on a left click (the item is not a menu), show the exported menu on a
// right click, and call ContextMenu when they cannot show menus themselves.
#include "platform/gtk/StatusNotifierItem.h"

#include <unistd.h>

#include "platform/gtk/Runtime.h"
#include "ui/Exception.h"

namespace ui::gtk {

namespace {

constexpr char kItemPath[] = "/StatusNotifierItem";
constexpr char kMenuPath[] = "/StatusNotifierItem/Menu";
constexpr char kInterface[] = "org.kde.StatusNotifierItem";
constexpr char kIntrospection[] = R"xml(<node>
 <interface name="org.kde.StatusNotifierItem">
  <property name="Category" type="s" access="read"/>
  <property name="Id" type="s" access="read"/>
  <property name="Title" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="WindowId" type="i" access="read"/>
  <property name="IconThemePath" type="s" access="read"/>
  <property name="IconName" type="s" access="read"/>
  <property name="IconPixmap" type="a(iiay)" access="read"/>
  <property name="OverlayIconName" type="s" access="read"/>
  <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionIconName" type="s" access="read"/>
  <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionMovieName" type="s" access="read"/>
  <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
  <property name="ItemIsMenu" type="b" access="read"/>
  <property name="Menu" type="o" access="read"/>
  <method name="ContextMenu">
   <arg name="x" type="i" direction="in"/>
   <arg name="y" type="i" direction="in"/>
  </method>
  <method name="Activate">
   <arg name="x" type="i" direction="in"/>
   <arg name="y" type="i" direction="in"/>
  </method>
  <method name="SecondaryActivate">
   <arg name="x" type="i" direction="in"/>
   <arg name="y" type="i" direction="in"/>
  </method>
  <method name="Scroll">
   <arg name="delta" type="i" direction="in"/>
   <arg name="orientation" type="s" direction="in"/>
  </method>
  <signal name="NewTitle"/>
  <signal name="NewIcon"/>
  <signal name="NewAttentionIcon"/>
  <signal name="NewOverlayIcon"/>
  <signal name="NewToolTip"/>
  <signal name="NewStatus">
   <arg name="status" type="s"/>
  </signal>
 </interface>
</node>)xml";

bool pathsTaken = false;
int itemsMade = 0;

// The name the desktop may remember the item by: the program's.
std::string ProgramName() {
  if (const char* name = g_get_prgname()) return name;
  const GCharPtr exe(g_file_read_link("/proc/self/exe", nullptr));
  if (!exe) return "";
  const GCharPtr base(g_path_get_basename(exe.get()));
  return base.get();
}

GVariant* NoPixmaps() {
  return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
}

}  // namespace

std::string ClientTitle() {
  const char* name = g_get_application_name();
  return name ? name : ProgramName();
}

GVariant* IconPixmaps(const Pixels& icon) {
  if (icon.Empty()) return NoPixmaps();
  std::string bytes;
  bytes.reserve(icon.argb.size() * 4);
  for (const std::uint32_t argb : icon.argb)
    for (const int shift : {24, 16, 8, 0}) bytes += char((argb >> shift) & 0xFF);
  GVariant* data = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, bytes.data(), bytes.size(), 1);
  GVariant* pixmap = g_variant_new("(ii@ay)", icon.width, icon.height, data);
  return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), &pixmap, 1);
}

bool StatusNotifierItem::PathsTaken() {
  return pathsTaken;
}

StatusNotifierItem::StatusNotifierItem(GDBusConnection* bus, TrayIconHost& host, const Pixels& icon,
                                       const String& hint)
    : bus_(GRef<GDBusConnection>::Retain(bus)),
      host_(host),
      icon_(icon),
      hint_(hint),
      name_("org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" +
            std::to_string(++itemsMade)),
      cancel_(g_cancellable_new()) {
  if (pathsTaken) throw Exception("Another notification-area item of this program is shown.");
  menu_ = std::make_unique<DbusMenu>(
      bus, kMenuPath, [&host] { return host.TrayMenuItems(); },
      [this](int index) { Deliver([index](TrayIconHost& h) { h.TrayMenuItemChosen(index); }); });
  export_ = std::make_unique<BusExport>(bus, kItemPath, Parsed<kIntrospection>(), kVTable, this,
                                        "The notification-area icon");
  pathsTaken = true;
  owner_ = g_bus_own_name_on_connection(bus, name_.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE, Acquired,
                                        nullptr, this, nullptr);
}

StatusNotifierItem::~StatusNotifierItem() {
  g_cancellable_cancel(cancel_.get());
  // Releasing the name is what tells the watcher the item is gone.
  g_bus_unown_name(owner_);
  export_.reset();
  pathsTaken = false;
}

void StatusNotifierItem::Acquired(GDBusConnection*, const gchar*, gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  item->named_ = true;
  item->Register();
}

void StatusNotifierItem::Register() {
  if (!named_) return;
  g_dbus_connection_call(
      bus_.get(), "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
      "org.kde.StatusNotifierWatcher", "RegisterStatusNotifierItem",
      g_variant_new("(s)", name_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1,
      cancel_.get(),
      [](GObject* bus, GAsyncResult* result, gpointer) {
        GError* error = nullptr;
        const GVariantPtr reply(
            g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error));
        const GErrorPtr failed(error);
        // A watcher that went away meanwhile is followed by the watch.
        if (failed && !g_error_matches(failed.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED))
          g_debug("Notification-area item not registered: %s", failed->message);
      },
      nullptr);
}

void StatusNotifierItem::SetIcon(const Pixels& icon) {
  icon_ = icon;
  Emit("NewIcon");
}

void StatusNotifierItem::SetHint(const String& hint) {
  hint_ = hint;
  Emit("NewToolTip");
}

void StatusNotifierItem::Emit(const char* signal) {
  g_dbus_connection_emit_signal(bus_.get(), nullptr, kItemPath, kInterface, signal, nullptr,
                                nullptr);
}

void StatusNotifierItem::Deliver(std::function<void(TrayIconHost&)> f) {
  PostIdle([bus = bus_, life = life_.Watch(), &host = host_, f = std::move(f)] {
    // The handler may end the process; the panel has its reply first.
    g_dbus_connection_flush_sync(bus.get(), nullptr, nullptr);
    TheRuntime().gate.Run([life, &host, f] {
      if (!life.expired()) Guarded([&] { f(host); });
    });
  });
}

namespace {

GVariant* NoText(const StatusNotifierItem&) {
  return g_variant_new_string("");
}

GVariant* NoPixmapsOf(const StatusNotifierItem&) {
  return NoPixmaps();
}

// The point of a click as the panel gives it, after its reply: the handler may end the process.
TPoint Acknowledged(GVariant* args, GDBusMethodInvocation* call) {
  gint32 x = 0, y = 0;
  g_variant_get(args, "(ii)", &x, &y);
  g_dbus_method_invocation_return_value(call, nullptr);
  return {x, y};
}

}  // namespace

const GDBusInterfaceVTable StatusNotifierItem::kVTable{Call, Property, nullptr, {}};

const Named<void (*)(StatusNotifierItem&, GVariant*, GDBusMethodInvocation*)>
    StatusNotifierItem::kMethods[] = {
        {"Activate",
         [](StatusNotifierItem& item, GVariant* args, GDBusMethodInvocation* call) {
           Acknowledged(args, call);
           item.Deliver([](TrayIconHost& host) { host.TrayClick(); });
         }},
        {"ContextMenu",
         [](StatusNotifierItem& item, GVariant* args, GDBusMethodInvocation* call) {
           const TPoint at = Acknowledged(args, call);
           item.Deliver([at](TrayIconHost& host) { host.TrayContextMenu(at); });
         }},
        // A middle click has no meaning here.
        {"SecondaryActivate", [](StatusNotifierItem&, GVariant* args,
                                 GDBusMethodInvocation* call) { Acknowledged(args, call); }},
        {"Scroll",
         [](StatusNotifierItem&, GVariant*, GDBusMethodInvocation* call) {
           g_dbus_method_invocation_return_value(call, nullptr);
         }},
};

const Named<GVariant* (*)(const StatusNotifierItem&)> StatusNotifierItem::kProperties[] = {
    {"Category",
     [](const StatusNotifierItem&) { return g_variant_new_string("ApplicationStatus"); }},
    {"Id", [](const StatusNotifierItem&) { return g_variant_new_string(ProgramName().c_str()); }},
    {"Title",
     [](const StatusNotifierItem&) { return g_variant_new_string(ClientTitle().c_str()); }},
    {"Status", [](const StatusNotifierItem&) { return g_variant_new_string("Active"); }},
    {"WindowId", [](const StatusNotifierItem&) { return g_variant_new_int32(0); }},
    {"IconThemePath", NoText},
    {"IconName", NoText},
    {"IconPixmap", [](const StatusNotifierItem& item) { return IconPixmaps(item.icon_); }},
    {"OverlayIconName", NoText},
    {"OverlayIconPixmap", NoPixmapsOf},
    {"AttentionIconName", NoText},
    {"AttentionIconPixmap", NoPixmapsOf},
    {"AttentionMovieName", NoText},
    {"ToolTip",
     [](const StatusNotifierItem& item) {
       return g_variant_new("(s@a(iiay)ss)", "", NoPixmaps(), item.hint_.c_str(), "");
     }},
    {"ItemIsMenu", [](const StatusNotifierItem&) { return g_variant_new_boolean(FALSE); }},
    {"Menu", [](const StatusNotifierItem&) { return g_variant_new_object_path(kMenuPath); }},
};

void StatusNotifierItem::Call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                              const gchar* method, GVariant* args, GDBusMethodInvocation* call,
                              gpointer self) {
  if (const auto* run = FindNamed(kMethods, method))
    return (*run)(*static_cast<StatusNotifierItem*>(self), args, call);
  ReturnNoSuchMethod(call, method);
}

GVariant* StatusNotifierItem::Property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                       const gchar* name, GError** error, gpointer self) {
  if (const auto* get = FindNamed(kProperties, name))
    return (*get)(*static_cast<const StatusNotifierItem*>(self));
  return NoSuchProperty(error, name);
}

}  // namespace ui::gtk
