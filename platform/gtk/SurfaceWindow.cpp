// GTK can only draw inside a "draw" signal, while the library may paint on a window at any
// moment (CreateCanvas). Such drawing goes to an overlay image that the next paint composes
// over what the host paints, and a redraw is queued; Invalidate drops the overlay, so a real
// repaint shows only what the host paints. Mouse handling follows the Win32 order: a press on
// the surface is first hit-tested by the host; caption and edge answers start a system move or
// resize, client answers are reported as mouse input.
#include "platform/gtk/SurfaceWindow.h"

#include "platform/gtk/GObjectPtr.h"

#include "platform/gtk/Runtime.h"
#include "platform/gtk/SurfaceContainer.h"
#include "platform/gtk/WindowDrag.h"

namespace ui::gtk {

namespace {

bool ButtonOf(guint button, MouseButton& b) {
  switch (button) {
    case 1:
      b = MouseButton::Left;
      return true;
    case 2:
      b = MouseButton::Middle;
      return true;
    case 3:
      b = MouseButton::Right;
      return true;
    default:
      return false;
  }
}

MouseState StateOf(guint state) {
  MouseState s;
  s.left = state & GDK_BUTTON1_MASK;
  s.middle = state & GDK_BUTTON2_MASK;
  s.right = state & GDK_BUTTON3_MASK;
  s.shift = state & GDK_SHIFT_MASK;
  s.control = state & GDK_CONTROL_MASK;
  return s;
}

// What of area a paint of surface must cover: child windows (panels, the browser) paint all of
// theirs, as under Win32's WS_CLIPCHILDREN, so the surface is not filled where they lie. Plain
// controls (buttons, check boxes) draw on the surface's paint and do not count.
CairoRegionPtr UncoveredPart(GtkWidget* surface, const GdkRectangle& area) {
  CairoRegionPtr region(cairo_region_create_rectangle(&area));
  GListPtr kids(gtk_container_get_children(GTK_CONTAINER(surface)));
  for (GList* l = kids.get(); l; l = l->next) {
    GtkWidget* child = GTK_WIDGET(l->data);
    if (!gtk_widget_get_has_window(child) || !gtk_widget_get_mapped(child)) continue;
    GtkAllocation a;
    gtk_widget_get_allocation(child, &a);
    cairo_region_subtract_rectangle(region.get(), &a);
  }
  return region;
}

}  // namespace

template <class I>
SurfaceWindow<I>::SurfaceWindow(NativeHost& host, WidgetCore& parent)
    : WidgetWindow<I>(host, &parent, NativeKind::Panel) {
  surface_ = NewSurfaceContainer();
  this->core_.Attach(surface_, surface_);
  ConnectSurface();
}

template <class I>
SurfaceWindow<I>::SurfaceWindow(NativeHost& host)
    : WidgetWindow<I>(host, nullptr, NativeKind::Form) {
  surface_ = NewSurfaceContainer();
}

template <class I>
SurfaceWindow<I>::~SurfaceWindow() {
  this->core_.Detach();
}

template <class I>
void SurfaceWindow<I>::ConnectSurface() {
  this->core_.container = surface_;
  this->core_.Connect(surface_, "draw", OnDraw, this);
  this->core_.Connect(surface_, "button-press-event", OnPress, this);
  this->core_.Connect(surface_, "button-release-event", OnRelease, this);
  this->core_.Connect(surface_, "motion-notify-event", OnMotion, this);
  this->core_.Connect(surface_, "leave-notify-event", OnLeave, this);
  this->core_.ConnectFocus(surface_);
}

template <class I>
TSize SurfaceWindow<I>::SurfaceSize() const {
  if (gtk_widget_get_realized(surface_))
    return {gtk_widget_get_allocated_width(surface_), gtk_widget_get_allocated_height(surface_)};
  return {this->core_.Bounds().Width(), this->core_.Bounds().Height()};
}

template <class I>
void SurfaceWindow<I>::Invalidate() {
  overlay_.reset();
  this->core_.Invalidate();
  Invalidated();
}

template <class I>
std::unique_ptr<CanvasImpl> SurfaceWindow<I>::CreateCanvas() {
  const TSize size = SurfaceSize();
  // At the display's scale, so that what is drawn there is as sharp as a paint.
  const int scale = std::max(1, gtk_widget_get_scale_factor(surface_));
  const int w = std::max(size.cx, 1) * scale, h = std::max(size.cy, 1) * scale;
  if (!overlay_ || cairo_image_surface_get_width(overlay_.get()) != w ||
      cairo_image_surface_get_height(overlay_.get()) != h) {
    CairoSurfacePtr fresh(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    cairo_surface_set_device_scale(fresh.get(), scale, scale);
    if (overlay_) {
      CairoPtr copy(cairo_create(fresh.get()));
      cairo_set_source_surface(copy.get(), overlay_.get(), 0, 0);
      cairo_paint(copy.get());
    }
    overlay_ = std::move(fresh);
  }
  gtk_widget_queue_draw(surface_);
  return std::make_unique<CairoCanvas>(CairoPtr(cairo_create(overlay_.get())),
                                       [this, life = this->core_.Life()] {
                                         if (!life.expired()) gtk_widget_queue_draw(surface_);
                                       });
}

template <class I>
gboolean SurfaceWindow<I>::OnDraw(GtkWidget* widget, cairo_t* cr, gpointer p) {
  auto* self = static_cast<SurfaceWindow*>(p);
  GdkRectangle clip{0, 0, gtk_widget_get_allocated_width(widget),
                    gtk_widget_get_allocated_height(widget)};
  gdk_cairo_get_clip_rectangle(cr, &clip);
  CairoRegionPtr visible = UncoveredPart(widget, clip);
  if (cairo_region_is_empty(visible.get())) return FALSE;  // all of it under child windows
  cairo_save(cr);
  gdk_cairo_region(cr, visible.get());
  cairo_clip(cr);
  cairo_rectangle_int_t extents;
  cairo_region_get_extents(visible.get(), &extents);
  const TRect dirty = Bounds(extents.x, extents.y, extents.width, extents.height);
  {
    CairoCanvas canvas(cr);
    Guarded([&] { self->core_.Host().NativePaint(canvas, dirty); });
  }
  if (self->overlay_) {
    cairo_set_source_surface(cr, self->overlay_.get(), 0, 0);
    cairo_paint(cr);
  }
  cairo_restore(cr);
  return FALSE;  // children paint on top
}

template <class I>
WindowPart SurfaceWindow<I>::HitTest(double rootX, double rootY) {
  WindowPart part = WindowPart::Nowhere;
  this->core_.Send([&](NativeHost& host) { part = host.NativeHitTest({int(rootX), int(rootY)}); });
  return part;
}

template <class I>
void SurfaceWindow<I>::SetBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  GdkWindow* top = gtk_widget_get_window(this->core_.Handle());
  if (!top) return;
  if (busy) {
    // Windows of child widgets (edit fields, buttons) show their own pointer, so each one
    // gets the busy pointer and has its own back afterwards.
    GRef<GdkCursor> watch(gdk_cursor_new_for_display(gdk_window_get_display(top), GDK_WATCH));
    std::vector<GdkWindow*> pending{top};
    while (!pending.empty()) {
      GdkWindow* w = pending.back();
      pending.pop_back();
      savedCursors_.push_back(
          {GRef<GdkWindow>::Retain(w), GRef<GdkCursor>::Retain(gdk_window_get_cursor(w))});
      gdk_window_set_cursor(w, watch.get());
      for (GList* c = gdk_window_peek_children(w); c; c = c->next)
        pending.push_back(static_cast<GdkWindow*>(c->data));
    }
  } else {
    for (auto& [window, cursor] : savedCursors_) gdk_window_set_cursor(window.get(), cursor.get());
    savedCursors_.clear();
  }
  // The work that follows may not return to the loop before it ends.
  gdk_display_flush(gdk_window_get_display(top));
}

template <class I>
void SurfaceWindow<I>::SetCursorFor(WindowPart part) {
  if (busy_) return;
  const GdkCursorType type = CursorOf(part);
  if (CursorOf(cursorPart_) == type) return;
  cursorPart_ = part;
  GdkWindow* window = gtk_widget_get_window(surface_);
  if (type == GDK_BLANK_CURSOR) {
    gdk_window_set_cursor(window, nullptr);
    return;
  }
  GRef<GdkCursor> cursor(gdk_cursor_new_for_display(gdk_window_get_display(window), type));
  gdk_window_set_cursor(window, cursor.get());
}

template <class I>
gboolean SurfaceWindow<I>::OnPress(GtkWidget*, GdkEventButton* e, gpointer p) {
  auto* self = static_cast<SurfaceWindow*>(p);
  if (!self->OwnWindow(e->window) || e->type == GDK_3BUTTON_PRESS) return FALSE;
  MouseButton button;
  if (!ButtonOf(e->button, button)) return FALSE;
  const bool dbl = e->type == GDK_2BUTTON_PRESS;
  const auto life = self->core_.Life();
  const WindowPart part =
      self->core_.Captured() ? WindowPart::Client : self->HitTest(e->x_root, e->y_root);
  if (life.expired()) return TRUE;
  if (part == WindowPart::Client) {
    self->clientButtons_ |= 1u << (e->button - 1);
    self->core_.Send([&](NativeHost& host) {
      host.NativeMouseDown(button, dbl, {int(e->x), int(e->y)}, StateOf(e->state));
    });
  } else if (StartsSystemDrag(part) && button == MouseButton::Left && !dbl) {
    if (GtkWidget* top = self->core_.Toplevel())
      BeginWindowDrag(top, part, int(e->button), int(e->x_root), int(e->y_root), e->time);
  } else if (part >= WindowPart::Caption && button == MouseButton::Right) {
    self->core_.Send([&](NativeHost& host) {
      host.NativeNonClientRightDown(part, dbl, {int(e->x_root), int(e->y_root)});
    });
  }
  return TRUE;
}

template <class I>
gboolean SurfaceWindow<I>::OnRelease(GtkWidget*, GdkEventButton* e, gpointer p) {
  auto* self = static_cast<SurfaceWindow*>(p);
  if (!self->OwnWindow(e->window)) return FALSE;
  MouseButton button;
  if (!ButtonOf(e->button, button)) return FALSE;
  const unsigned bit = 1u << (e->button - 1);
  const bool wasClient = (self->clientButtons_ & bit) != 0;
  self->clientButtons_ &= ~bit;
  const auto life = self->core_.Life();
  if (!wasClient && !self->core_.Captured() &&
      self->HitTest(e->x_root, e->y_root) != WindowPart::Client)
    return TRUE;
  if (life.expired()) return TRUE;
  self->core_.Send([&](NativeHost& host) {
    host.NativeMouseUp(button, {int(e->x), int(e->y)}, StateOf(e->state));
  });
  return TRUE;
}

template <class I>
gboolean SurfaceWindow<I>::OnMotion(GtkWidget*, GdkEventMotion* e, gpointer p) {
  auto* self = static_cast<SurfaceWindow*>(p);
  if (!self->OwnWindow(e->window)) return FALSE;
  const TPoint point{int(e->x), int(e->y)};
  const MouseState state = StateOf(e->state);
  // A press whose release went elsewhere (a system drag took over) no longer counts.
  self->clientButtons_ &=
      (state.left ? 1u : 0u) | (state.middle ? 2u : 0u) | (state.right ? 4u : 0u);
  if (self->core_.Captured() || self->clientButtons_) {
    self->core_.Send([&](NativeHost& host) { host.NativeMouseMove(point, state); });
    return TRUE;
  }
  const auto life = self->core_.Life();
  const WindowPart part = self->HitTest(e->x_root, e->y_root);
  if (life.expired()) return TRUE;
  self->SetCursorFor(part);
  if (part == WindowPart::Client) {
    self->inClient_ = true;
    self->core_.Send([&](NativeHost& host) { host.NativeMouseMove(point, state); });
  } else if (self->inClient_) {
    self->inClient_ = false;
    self->core_.Send([](NativeHost& host) { host.NativeMouseLeave(); });
  }
  return TRUE;
}

template <class I>
gboolean SurfaceWindow<I>::OnLeave(GtkWidget*, GdkEventCrossing* e, gpointer p) {
  auto* self = static_cast<SurfaceWindow*>(p);
  if (!self->OwnWindow(e->window) || e->mode != GDK_CROSSING_NORMAL) return FALSE;
  if (self->core_.Captured() || self->clientButtons_ || !self->inClient_) return FALSE;
  self->inClient_ = false;
  self->core_.Send([](NativeHost& host) { host.NativeMouseLeave(); });
  return FALSE;
}

// Panels and the client area of forms.
template class SurfaceWindow<NativeWindow>;
template class SurfaceWindow<NativeForm>;

}  // namespace ui::gtk
