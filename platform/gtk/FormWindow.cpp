// Bounds are the window's position and client size in screen pixels; the window manager
// may move or resize the window, so configure events update them and are reported to the host.
// A colour-keyed form gets an X shape (see ColorKeyShape.cpp) made from the host's own
// painting on a software canvas. It is rebuilt from an idle callback that runs before GTK's
// redraw, and only after the form was invalidated, resized or a child window changed, so a
// paint that changes nothing costs nothing.
#include "platform/gtk/FormWindow.h"

#include "platform/gtk/ColorKeyShape.h"
#include "platform/gtk/Runtime.h"
#include "platform/gtk/StartupTrace.h"
#include "ui/graphics/PixelCanvas.h"

namespace ui::gtk {

FormWindow::FormWindow(NativeHost& host, const NativeStyle& style) : SurfaceWindow(host) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* w = GTK_WINDOW(window);
  gtk_window_set_decorated(w, !style.borderless);
  if (style.dialogFrame) {
    fixedSize_ = true;
    gtk_window_set_resizable(w, FALSE);
    gtk_window_set_type_hint(w, GDK_WINDOW_TYPE_HINT_DIALOG);
  }
  if (style.minSize.cx > 0 || style.minSize.cy > 0) {
    GdkGeometry hints{};
    hints.min_width = style.minSize.cx;
    hints.min_height = style.minSize.cy;
    gtk_window_set_geometry_hints(w, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  gtk_container_add(GTK_CONTAINER(window), surface_);
  gtk_widget_show(surface_);
  core_.Attach(window, window);
  core_.Register(surface_);
  core_.SetVisible(false);
  ConnectSurface();
  core_.Connect(window, "configure-event", OnConfigure, this);
  core_.Connect(window, "delete-event", OnDelete, this);
  core_.Connect(window, "window-state-event", OnWindowState, this);
  core_.Connect(surface_, "size-allocate", OnSurfaceAllocated, this);
  // After the host's paint: when the first form's skin has reached the window.
  g_signal_connect_after(surface_, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer) {
                           TraceStartupOnce("first-paint");
                           return FALSE;
                         }),
                         nullptr);
  core_.ConnectFocus(window);
  core_.layoutChanged = [this] { ShapeChanged(); };
  SetOwner(style.owner, style.appWindow);
  TraceStartup("form-created");
}

FormWindow::~FormWindow() {
  core_.Detach();
  core_.layoutChanged = nullptr;
  if (shapeIdle_) g_source_remove(shapeIdle_);
  if (moveEnd_) g_source_remove(moveEnd_);
  if (modal_) EndModal();
}

void FormWindow::SetBounds(const TRect& r) {
  const bool resized = r.Width() != core_.Bounds().Width() || r.Height() != core_.Bounds().Height();
  core_.SetBoundsField(r);
  gtk_window_move(Window(), r.Left, r.Top);
  gtk_window_resize(Window(), std::max(1, r.Width()), std::max(1, r.Height()));
  // A window that is not resizable takes its child's natural size and ignores the resize.
  if (fixedSize_)
    gtk_widget_set_size_request(surface_, std::max(1, r.Width()), std::max(1, r.Height()));
  if (resized) ShapeChanged();
}

void FormWindow::SetVisible(bool visible) {
  if (visible && !gtk_widget_get_visible(core_.Placed())) {
    // Some window systems place a window on first map; keep the requested place.
    const TRect& r = core_.Bounds();
    gtk_window_move(Window(), r.Left, r.Top);
  }
  core_.SetVisible(visible);
  if (visible) TraceStartup("form-shown", GetText().c_str());
}

void FormWindow::SetText(const String& text) {
  gtk_window_set_title(Window(), text.c_str());
}

String FormWindow::GetText() const {
  const char* title = gtk_window_get_title(Window());
  return title ? title : "";
}

void FormWindow::SetColorKey(std::optional<Rgb> key) {
  key_ = key;
  if (!key_) {
    gtk_widget_shape_combine_region(core_.Placed(), nullptr);
    gtk_widget_input_shape_combine_region(core_.Placed(), nullptr);
    return;
  }
  ShapeChanged();
}

void FormWindow::SetWindowState(TWindowState state) {
  if (state == TWindowState::wsMinimized) {
    iconified_ = true;  // the window manager confirms later, if there is one
    gtk_window_iconify(Window());
  } else if (iconified_ || !gtk_widget_get_visible(core_.Placed())) {
    // A hidden window may have lost its iconified state to the withdrawal, yet GTK would still
    // map it iconified next time: restoring it now is what the next show must see.
    iconified_ = false;
    gtk_window_deiconify(Window());
  }
}

TWindowState FormWindow::WindowState() const {
  return iconified_ ? TWindowState::wsMinimized : TWindowState::wsNormal;
}

void FormWindow::SetOwner(NativeHandle owner, bool appWindow) {
  auto* o = static_cast<GtkWidget*>(owner);
  gtk_window_set_transient_for(Window(), o && GTK_IS_WINDOW(o) ? GTK_WINDOW(o) : nullptr);
  // Win32: an owned window has no taskbar button unless it asks for one.
  const bool skip = owner != nullptr && !appWindow;
  gtk_window_set_skip_taskbar_hint(Window(), skip);
  gtk_window_set_skip_pager_hint(Window(), skip);
}

gboolean FormWindow::OnWindowState(GtkWidget*, GdkEventWindowState* e, gpointer p) {
  if (e->changed_mask & GDK_WINDOW_STATE_ICONIFIED)
    static_cast<FormWindow*>(p)->iconified_ = (e->new_window_state & GDK_WINDOW_STATE_ICONIFIED);
  return FALSE;
}

void FormWindow::RunModal() {
  Runtime& rt = TheRuntime();
  GtkWindow* before = nullptr;
  GListPtr toplevels(gtk_window_list_toplevels());
  for (GList* l = toplevels.get(); l; l = l->next)
    if (gtk_window_is_active(GTK_WINDOW(l->data))) before = GTK_WINDOW(l->data);
  GRef<GtkWindow> keepBefore = GRef<GtkWindow>::Retain(before);
  modal_ = true;
  endModal_ = false;
  gtk_window_set_modal(Window(), TRUE);
  const auto life = core_.Life();
  while (!endModal_ && !rt.quitRequested && !life.expired()) gtk_main();
  // Quit ended this loop; the loops around it must end too.
  if (rt.quitRequested && gtk_main_level() > 0) gtk_main_quit();
  if (life.expired()) return;
  gtk_window_set_modal(Window(), FALSE);
  modal_ = false;
  // Win32 gives activation back to the window that had it; without a window manager nothing
  // else would.
  if (before && before != Window() && gtk_widget_get_visible(GTK_WIDGET(before)))
    gtk_window_present(before);
}

void FormWindow::EndModal() {
  if (!modal_ || endModal_) return;
  endModal_ = true;
  if (gtk_main_level() > 0) gtk_main_quit();
}

gboolean FormWindow::OnConfigure(GtkWidget*, GdkEventConfigure* e, gpointer p) {
  auto* self = static_cast<FormWindow*>(p);
  const TRect old = self->core_.Bounds();
  const TRect now = Bounds(e->x, e->y, e->width, e->height);
  if (now == old) return FALSE;
  self->core_.SetBoundsField(now);
  if (now.Left != old.Left || now.Top != old.Top)
    self->core_.Post([at = TPoint{now.Left, now.Top}](NativeHost& host) { host.NativeMoved(at); });
  if (now.Width() != old.Width() || now.Height() != old.Height())
    self->core_.Post(
        [size = TSize{now.Width(), now.Height()}](NativeHost& host) { host.NativeResized(size); });
  // The window manager says nothing when its move or resize ends: still for a moment is ended.
  if (self->moveEnd_) g_source_remove(self->moveEnd_);
  self->moveEnd_ = g_timeout_add(400, OnMoveEnded, self);
  return FALSE;
}

gboolean FormWindow::OnMoveEnded(gpointer p) {
  auto* self = static_cast<FormWindow*>(p);
  self->moveEnd_ = 0;
  self->core_.Post([](NativeHost& host) {
    TMessage m{WM_EXITSIZEMOVE, 0, 0, 0};
    host.NativeMessage(m);
  });
  return G_SOURCE_REMOVE;
}

gboolean FormWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer p) {
  static_cast<FormWindow*>(p)->core_.Post([](NativeHost& host) { host.NativeCloseRequested(); });
  return TRUE;  // the library decides whether the form closes
}

void FormWindow::OnSurfaceAllocated(GtkWidget*, GdkRectangle* a, gpointer p) {
  auto* self = static_cast<FormWindow*>(p);
  if (self->key_ && (a->width != self->shapeSize_.cx || a->height != self->shapeSize_.cy))
    self->ShapeChanged();
}

void FormWindow::ShapeChanged() {
  if (!key_ || shapeIdle_) return;
  // Before GTK's layout (HIGH_IDLE + 10) and redraw (HIGH_IDLE + 20).
  shapeIdle_ = g_idle_add_full(G_PRIORITY_HIGH_IDLE + 5, OnShapeIdle, this, nullptr);
}

gboolean FormWindow::OnShapeIdle(gpointer p) {
  auto* self = static_cast<FormWindow*>(p);
  self->shapeIdle_ = 0;
  if (TheRuntime().gate.Holding()) {
    self->ShapeChanged();  // the host paints into the shape; wait until it may run
    return G_SOURCE_REMOVE;
  }
  self->RebuildShape();
  return G_SOURCE_REMOVE;
}

void FormWindow::RebuildShape() {
  if (!key_) return;
  const TSize size = SurfaceSize();
  if (size.cx <= 0 || size.cy <= 0) return;
  shapeSize_ = size;
  Pixels pixels;
  pixels.width = size.cx;
  pixels.height = size.cy;
  // Unpainted pixels show the form's colour, which is the key.
  pixels.argb.assign(std::size_t(size.cx) * size.cy, 0xFF000000u | *key_);
  PixelCanvas canvas(pixels);
  const auto life = core_.Life();
  Guarded([&] { core_.Host().NativePaint(canvas, {0, 0, size.cx, size.cy}); });
  if (life.expired()) return;
  std::vector<TRect> children;
  GListPtr kids(gtk_container_get_children(GTK_CONTAINER(surface_)));
  for (GList* l = kids.get(); l; l = l->next) {
    GtkWidget* child = GTK_WIDGET(l->data);
    if (!gtk_widget_get_visible(child)) continue;
    gint x = 0, y = 0, w = 0, h = 0;
    gtk_container_child_get(GTK_CONTAINER(surface_), child, "x", &x, "y", &y, nullptr);
    gtk_widget_get_size_request(child, &w, &h);
    children.push_back(Bounds(x, y, w, h));
  }
  CairoRegionPtr region = ShapeFromPixels(pixels, *key_, children);
  gtk_widget_shape_combine_region(core_.Placed(), region.get());
  gtk_widget_input_shape_combine_region(core_.Placed(), region.get());
}

}  // namespace ui::gtk
