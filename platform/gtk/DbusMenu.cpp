// Item ids are the items' indexes + 1 (0 is the root). The items are read from ui when the
// panel asks for the layout or is about to show the menu; a change there is a new revision.
#include "platform/gtk/DbusMenu.h"

#include <cstring>

#include "platform/gtk/ControlWindows.h"

namespace ui::gtk {

namespace {

constexpr char kInterface[] = R"xml(<node>
 <interface name="com.canonical.dbusmenu">
  <property name="Version" type="u" access="read"/>
  <property name="TextDirection" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="IconThemePath" type="as" access="read"/>
  <method name="GetLayout">
   <arg type="i" name="parentId" direction="in"/>
   <arg type="i" name="recursionDepth" direction="in"/>
   <arg type="as" name="propertyNames" direction="in"/>
   <arg type="u" name="revision" direction="out"/>
   <arg type="(ia{sv}av)" name="layout" direction="out"/>
  </method>
  <method name="GetGroupProperties">
   <arg type="ai" name="ids" direction="in"/>
   <arg type="as" name="propertyNames" direction="in"/>
   <arg type="a(ia{sv})" name="properties" direction="out"/>
  </method>
  <method name="GetProperty">
   <arg type="i" name="id" direction="in"/>
   <arg type="s" name="name" direction="in"/>
   <arg type="v" name="value" direction="out"/>
  </method>
  <method name="Event">
   <arg type="i" name="id" direction="in"/>
   <arg type="s" name="eventId" direction="in"/>
   <arg type="v" name="data" direction="in"/>
   <arg type="u" name="timestamp" direction="in"/>
  </method>
  <method name="EventGroup">
   <arg type="a(isvu)" name="events" direction="in"/>
   <arg type="ai" name="idErrors" direction="out"/>
  </method>
  <method name="AboutToShow">
   <arg type="i" name="id" direction="in"/>
   <arg type="b" name="needUpdate" direction="out"/>
  </method>
  <method name="AboutToShowGroup">
   <arg type="ai" name="ids" direction="in"/>
   <arg type="ai" name="updatesNeeded" direction="out"/>
   <arg type="ai" name="idErrors" direction="out"/>
  </method>
  <signal name="ItemsPropertiesUpdated">
   <arg type="a(ia{sv})" name="updatedProps"/>
   <arg type="a(ias)" name="removedProps"/>
  </signal>
  <signal name="LayoutUpdated">
   <arg type="u" name="revision"/>
   <arg type="i" name="parent"/>
  </signal>
  <signal name="ItemActivationRequested">
   <arg type="i" name="id"/>
   <arg type="u" name="timestamp"/>
  </signal>
 </interface>
</node>)xml";

// Whether a property was asked for (no names: all).
bool Wanted(GVariant* names, const char* name) {
  if (!names || g_variant_n_children(names) == 0) return true;
  GVariantIter it;
  g_variant_iter_init(&it, names);
  const gchar* n = nullptr;
  while (g_variant_iter_next(&it, "&s", &n))
    if (std::strcmp(n, name) == 0) return true;
  return false;
}

void Add(GVariantBuilder& props, GVariant* names, const char* name, GVariant* value) {
  if (Wanted(names, name))
    g_variant_builder_add(&props, "{sv}", name, value);
  else
    g_variant_unref(g_variant_ref_sink(value));
}

void ReturnNoItem(GDBusMethodInvocation* call, int id) {
  g_dbus_method_invocation_return_error(call, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                        "No menu item %d", id);
}

const Named<GVariant* (*)()> kMenuProperties[] = {
    {"Version", [] { return g_variant_new_uint32(3); }},
    {"TextDirection", [] { return g_variant_new_string("ltr"); }},
    {"Status", [] { return g_variant_new_string("normal"); }},
    {"IconThemePath", [] { return g_variant_new_strv(nullptr, 0); }},
};

}  // namespace

GVariant* DbusMenuShortcut(const String& text) {
  if (text.empty()) return nullptr;
  GVariantBuilder keys;
  g_variant_builder_init(&keys, G_VARIANT_TYPE("as"));
  std::size_t start = 0;
  for (;;) {
    const std::size_t plus = text.find('+', start);
    // "Ctrl++" names the plus key itself.
    const std::size_t end = plus == String::npos || plus == start ? text.size() : plus;
    const String key = text.substr(start, end == text.size() ? String::npos : end - start);
    g_variant_builder_add(&keys, "s", key == "Ctrl" ? "Control" : key.c_str());
    if (end == text.size()) break;
    start = end + 1;
  }
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("aas"));
  g_variant_builder_add_value(&list, g_variant_builder_end(&keys));
  return g_variant_builder_end(&list);
}

DbusMenu::DbusMenu(GDBusConnection* bus, const char* path, Items items, Chosen chosen)
    : bus_(GRef<GDBusConnection>::Retain(bus)),
      items_(std::move(items)),
      chosen_(std::move(chosen)),
      export_(bus, path, Parsed<kInterface>(), kVTable, this, "The notification-area menu") {}

DbusMenu::~DbusMenu() = default;

bool DbusMenu::Refresh() {
  std::vector<NativeMenuItem> items = items_();
  const bool same = read_ && items.size() == shown_.size() &&
                    std::equal(items.begin(), items.end(), shown_.begin(),
                               [](const NativeMenuItem& a, const NativeMenuItem& b) {
                                 return a.caption == b.caption && a.shortCut == b.shortCut;
                               });
  shown_ = std::move(items);
  if (same) return false;
  if (read_) ++revision_;
  read_ = true;
  return true;
}

GVariant* DbusMenu::Properties(int id, GVariant* names) const {
  GVariantBuilder props;
  g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
  if (id == 0) {
    Add(props, names, "children-display", g_variant_new_string("submenu"));
  } else {
    const NativeMenuItem& item = shown_[std::size_t(id - 1)];
    if (item.caption == "-") {
      Add(props, names, "type", g_variant_new_string("separator"));
    } else {
      Add(props, names, "label", g_variant_new_string(MnemonicFromCaption(item.caption).c_str()));
      if (GVariant* keys = DbusMenuShortcut(item.shortCut)) Add(props, names, "shortcut", keys);
    }
  }
  return g_variant_builder_end(&props);
}

GVariant* DbusMenu::Node(int id, int depth, GVariant* names) const {
  GVariantBuilder children;
  g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
  if (id == 0 && depth != 0)
    for (std::size_t i = 0; i < shown_.size(); ++i)
      g_variant_builder_add(&children, "v", Node(int(i) + 1, depth - 1, names));
  return g_variant_new("(i@a{sv}av)", id, Properties(id, names), &children);
}

void DbusMenu::Happened(int id, const char* event) {
  if (id > 0 && Known(id) && std::strcmp(event, "clicked") == 0) chosen_(id - 1);
}

bool DbusMenu::RefreshAndAnnounce(GDBusMethodInvocation* call) {
  const bool changed = Refresh();
  if (changed)
    g_dbus_connection_emit_signal(
        bus_.get(), nullptr, g_dbus_method_invocation_get_object_path(call),
        "com.canonical.dbusmenu", "LayoutUpdated", g_variant_new("(ui)", revision_, 0), nullptr);
  return changed;
}

const GDBusInterfaceVTable DbusMenu::kVTable{Call, Property, nullptr, {}};

const Named<DbusMenu::Method> DbusMenu::kMethods[] = {
    {"GetLayout", &DbusMenu::GetLayout},
    {"GetGroupProperties", &DbusMenu::GetGroupProperties},
    {"GetProperty", &DbusMenu::GetProperty},
    {"Event", &DbusMenu::Event},
    {"EventGroup", &DbusMenu::EventGroup},
    {"AboutToShow", &DbusMenu::AboutToShow},
    {"AboutToShowGroup", &DbusMenu::AboutToShowGroup},
};

void DbusMenu::Call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                    GVariant* args, GDBusMethodInvocation* call, gpointer self) {
  auto* menu = static_cast<DbusMenu*>(self);
  if (!menu->read_) menu->Refresh();
  if (const Method* run = FindNamed(kMethods, method)) return (menu->**run)(args, call);
  ReturnNoSuchMethod(call, method);
}

void DbusMenu::GetLayout(GVariant* args, GDBusMethodInvocation* call) {
  gint32 parent = 0, depth = 0;
  GVariant* n = nullptr;
  g_variant_get(args, "(ii@as)", &parent, &depth, &n);
  const GVariantPtr names(n);
  Refresh();
  if (!Known(parent)) return ReturnNoItem(call, parent);
  g_dbus_method_invocation_return_value(
      call, g_variant_new("(u@(ia{sv}av))", revision_, Node(parent, depth, names.get())));
}

void DbusMenu::GetGroupProperties(GVariant* args, GDBusMethodInvocation* call) {
  GVariant* idsRaw = nullptr;
  GVariant* namesRaw = nullptr;
  g_variant_get(args, "(@ai@as)", &idsRaw, &namesRaw);
  const GVariantPtr ids(idsRaw), names(namesRaw);
  GVariantBuilder out;
  g_variant_builder_init(&out, G_VARIANT_TYPE("a(ia{sv})"));
  const gsize n = g_variant_n_children(ids.get());
  const auto add = [&](int id) {
    if (Known(id)) g_variant_builder_add(&out, "(i@a{sv})", id, Properties(id, names.get()));
  };
  if (n == 0)
    for (std::size_t id = 0; id <= shown_.size(); ++id) add(int(id));
  for (gsize i = 0; i < n; ++i) {
    gint32 id = 0;
    g_variant_get_child(ids.get(), i, "i", &id);
    add(id);
  }
  g_dbus_method_invocation_return_value(call,
                                        g_variant_new("(@a(ia{sv}))", g_variant_builder_end(&out)));
}

void DbusMenu::GetProperty(GVariant* args, GDBusMethodInvocation* call) {
  gint32 id = 0;
  const gchar* name = nullptr;
  g_variant_get(args, "(i&s)", &id, &name);
  if (!Known(id)) return ReturnNoItem(call, id);
  const GVariantPtr props(g_variant_ref_sink(Properties(id, nullptr)));
  const GVariantPtr value(g_variant_lookup_value(props.get(), name, nullptr));
  if (!value)
    return g_dbus_method_invocation_return_error(call, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                                 "Menu item %d has no %s", id, name);
  g_dbus_method_invocation_return_value(call, g_variant_new("(v)", value.get()));
}

void DbusMenu::Event(GVariant* args, GDBusMethodInvocation* call) {
  gint32 id = 0;
  const gchar* event = nullptr;
  g_variant_get(args, "(i&svu)", &id, &event, nullptr, nullptr);
  if (!Known(id)) return ReturnNoItem(call, id);
  // The reply may be the last use of args: keep the event's name.
  const std::string name = event;
  g_dbus_method_invocation_return_value(call, nullptr);
  Happened(id, name.c_str());
}

void DbusMenu::EventGroup(GVariant* args, GDBusMethodInvocation* call) {
  GVariantIter* iter = nullptr;
  g_variant_get(args, "(a(isvu))", &iter);
  const std::unique_ptr<GVariantIter, FreeWith<g_variant_iter_free>> events(iter);
  std::vector<std::pair<int, std::string>> known;
  GVariantBuilder errors;
  g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
  gint32 id = 0;
  const gchar* event = nullptr;
  while (g_variant_iter_next(events.get(), "(i&svu)", &id, &event, nullptr, nullptr)) {
    if (Known(id))
      known.emplace_back(id, event);
    else
      g_variant_builder_add(&errors, "i", id);
  }
  g_dbus_method_invocation_return_value(call,
                                        g_variant_new("(@ai)", g_variant_builder_end(&errors)));
  for (const auto& [item, name] : known) Happened(item, name.c_str());
}

void DbusMenu::AboutToShow(GVariant*, GDBusMethodInvocation* call) {
  const bool changed = RefreshAndAnnounce(call);
  g_dbus_method_invocation_return_value(call, g_variant_new("(b)", gboolean(changed)));
}

void DbusMenu::AboutToShowGroup(GVariant*, GDBusMethodInvocation* call) {
  const bool changed = RefreshAndAnnounce(call);
  GVariantBuilder updates;
  g_variant_builder_init(&updates, G_VARIANT_TYPE("ai"));
  if (changed) g_variant_builder_add(&updates, "i", 0);
  GVariantBuilder errors;
  g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
  g_dbus_method_invocation_return_value(
      call,
      g_variant_new("(@ai@ai)", g_variant_builder_end(&updates), g_variant_builder_end(&errors)));
}

GVariant* DbusMenu::Property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                             const gchar* name, GError** error, gpointer) {
  if (const auto* get = FindNamed(kMenuProperties, name)) return (*get)();
  return NoSuchProperty(error, name);
}

}  // namespace ui::gtk
