#include "platform/gtk/WidgetCore.h"

#include <algorithm>
#include <string>

#include "platform/gtk/Runtime.h"
#include "platform/gtk/WindowDrag.h"

namespace ui::gtk {

namespace {

constexpr char kOwnerKey[] = "talvor-native-window";

gboolean OnFocusIn(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<WidgetCore*>(self)->Post([](NativeHost& host) { host.NativeFocusChanged(true); });
  return FALSE;
}

gboolean OnFocusOut(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<WidgetCore*>(self)->Post([](NativeHost& host) { host.NativeFocusChanged(false); });
  return FALSE;
}

std::string CssString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out.push_back('\\');
    if (c != '\n' && c != '\r') out.push_back(c);
  }
  return out + "\"";
}

}  // namespace

WidgetCore::WidgetCore(NativeHost& host, WidgetCore* parent) : host_(host), parent_(parent) {}

WidgetCore::~WidgetCore() {
  Detach();
  if (Runtime* rt = RuntimeIfAny(); rt && rt->captureOwner == this) ReleaseCapture();
  for (const GRef<GtkWidget>& w : registered_)
    g_object_set_data(G_OBJECT(w.get()), kOwnerKey, nullptr);
  if (placed_) gtk_widget_destroy(placed_.get());
}

void WidgetCore::Attach(GtkWidget* handle, GtkWidget* placed) {
  handle_ = handle;
  placed_ = GRef<GtkWidget>::Sink(placed);
  Register(handle);
  if (placed != handle) Register(placed);
  if (parent_ && parent_->container) {
    gtk_widget_set_size_request(placed, 0, 0);
    gtk_fixed_put(GTK_FIXED(parent_->container), placed, 0, 0);
    gtk_widget_set_visible(placed, Visible());
  }
}

void WidgetCore::Register(GtkWidget* widget) {
  registered_.push_back(GRef<GtkWidget>::Retain(widget));
  g_object_set_data(G_OBJECT(widget), kOwnerKey, this);
}

void WidgetCore::Detach() {
  for (auto& [object, id] : handlers_)
    if (g_signal_handler_is_connected(object, id)) g_signal_handler_disconnect(object, id);
  handlers_.clear();
}

WidgetCore* WidgetCore::Owner(GtkWidget* widget) {
  for (GtkWidget* w = widget; w; w = gtk_widget_get_parent(w))
    if (auto* core = static_cast<WidgetCore*>(g_object_get_data(G_OBJECT(w), kOwnerKey)))
      return core;
  return nullptr;
}

WidgetCore* WidgetCore::FromHandle(NativeHandle handle) {
  if (!handle || !GTK_IS_WIDGET(handle)) return nullptr;
  return static_cast<WidgetCore*>(g_object_get_data(G_OBJECT(handle), kOwnerKey));
}

GtkWidget* WidgetCore::Toplevel() const {
  GtkWidget* top = gtk_widget_get_toplevel(placed_.get());
  return gtk_widget_is_toplevel(top) ? top : nullptr;
}

void WidgetCore::Send(const std::function<void(NativeHost&)>& report) {
  Guarded([&] { report(host_); });
}

void WidgetCore::Post(std::function<void(NativeHost&)> report) {
  TheRuntime().gate.Run([this, life = Life(), report = std::move(report)] {
    if (!life.expired()) Send(report);
  });
}

void WidgetCore::SetBounds(const TRect& r) {
  bounds_ = r;
  GtkWidget* surface = parent_ ? parent_->container : nullptr;
  if (!surface || gtk_widget_get_parent(placed_.get()) != surface) return;
  gtk_fixed_move(GTK_FIXED(surface), placed_.get(), r.Left, r.Top);
  gtk_widget_set_size_request(placed_.get(), std::max(0, r.Width()), std::max(0, r.Height()));
  NotifyLayout();
}

void WidgetCore::SetVisible(bool visible) {
  visible_ = visible;
  gtk_widget_set_visible(placed_.get(), Visible());
  NotifyLayout();
}

void WidgetCore::SetControlVisible(bool visible) {
  controlVisible_ = visible;
  gtk_widget_set_visible(placed_.get(), Visible());
  NotifyLayout();
}

void WidgetCore::SetEnabled(bool enabled) {
  gtk_widget_set_sensitive(placed_.get(), enabled);
}

void WidgetCore::SetFont(const TFont& font) {
  const int px = font.Height < 0 ? -font.Height : std::max(font.Height, 1);
  const std::string css = "* { font-family: " + CssString(font.Name) +
                          "; font-size: " + std::to_string(px) +
                          "px; font-weight: " + (font.Bold ? "bold" : "normal") + "; }";
  GRef<GtkCssProvider> provider(gtk_css_provider_new());
  if (!gtk_css_provider_load_from_data(provider.get(), css.c_str(), -1, nullptr)) return;
  GtkStyleContext* context = gtk_widget_get_style_context(handle_);
  if (font_) gtk_style_context_remove_provider(context, GTK_STYLE_PROVIDER(font_.get()));
  gtk_style_context_add_provider(context, GTK_STYLE_PROVIDER(provider.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  font_ = std::move(provider);
}

void WidgetCore::Invalidate() {
  gtk_widget_queue_draw(container ? container : placed_.get());
}

void WidgetCore::Update() {
  // Deprecated in favour of the frame clock, but it is still the only way to paint now.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  if (GdkWindow* w = gtk_widget_get_window(container ? container : placed_.get()))
    gdk_window_process_updates(w, TRUE);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

void WidgetCore::SetFocus() {
  if (GtkWidget* top = Toplevel();
      top && gtk_widget_get_visible(top) && !gtk_window_is_active(GTK_WINDOW(top)))
    gtk_window_present(GTK_WINDOW(top));
  if (GTK_IS_WINDOW(handle_)) return;
  if (!gtk_widget_get_can_focus(handle_)) gtk_widget_set_can_focus(handle_, TRUE);
  gtk_widget_grab_focus(handle_);
}

bool WidgetCore::Focused() const {
  if (GTK_IS_WINDOW(handle_)) return gtk_window_is_active(GTK_WINDOW(handle_));
  return gtk_widget_has_focus(handle_);
}

void WidgetCore::SetCapture(bool capture) {
  if (!capture) {
    if (Captured()) ReleaseCapture();
    return;
  }
  if (Captured() || !handle_) return;
  ReleaseCapture();
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(handle_));
  GdkWindow* window = gtk_widget_get_window(container ? container : handle_);
  if (window && gdk_seat_grab(seat, window, GDK_SEAT_CAPABILITY_ALL_POINTING, FALSE, nullptr,
                              nullptr, nullptr, nullptr) == GDK_GRAB_SUCCESS)
    TheRuntime().captureOwner = this;
}

bool WidgetCore::Captured() const {
  return TheRuntime().captureOwner == this;
}

void WidgetCore::ReleaseCapture() {
  Runtime& rt = TheRuntime();
  if (!rt.captureOwner) return;
  rt.captureOwner = nullptr;
  gdk_seat_ungrab(gdk_display_get_default_seat(gdk_display_get_default()));
}

void WidgetCore::BringToFront() {
  GtkWidget* w = placed_.get();
  if (GTK_IS_WINDOW(w)) {
    if (gtk_widget_get_visible(w)) gtk_window_present(GTK_WINDOW(w));
    return;
  }
  if (gtk_widget_get_has_window(w) && gtk_widget_get_realized(w)) {
    gdk_window_raise(gtk_widget_get_window(w));
    return;
  }
  // Windowless widgets paint in their container's child order: put it last.
  GtkWidget* surface = parent_ ? parent_->container : nullptr;
  if (!surface || gtk_widget_get_parent(w) != surface) return;
  gtk_container_remove(GTK_CONTAINER(surface), w);
  gtk_fixed_put(GTK_FIXED(surface), w, bounds_.Left, bounds_.Top);
}

void WidgetCore::BeginSystemDrag(WindowPart part) {
  ReleaseCapture();
  if (GtkWidget* top = Toplevel()) BeginWindowDragFromPointer(top, part);
}

void WidgetCore::ConnectFocus(GtkWidget* widget) {
  gtk_widget_add_events(widget, GDK_FOCUS_CHANGE_MASK);
  Connect(widget, "focus-in-event", OnFocusIn, this);
  Connect(widget, "focus-out-event", OnFocusOut, this);
}

void WidgetCore::NotifyLayout() {
  if (parent_ && parent_->layoutChanged) parent_->layoutChanged();
}

}  // namespace ui::gtk
