// GTK can only draw inside a "draw" signal, while the library may paint on a window at any
// moment (CreateCanvas). Such drawing goes to an overlay image that the next paint composes
// over what the host paints, and a redraw is queued; Invalidate drops the overlay, so a real
// repaint shows only what the host paints. Mouse handling follows the Win32 order: a press on
// the surface is first hit-tested by the host (WM_NCHITTEST); caption and edge answers start a
// system move or resize, client answers become button messages.
#include "platform/gtk/SurfaceWindow.h"

#include "platform/gtk/GObjectPtr.h"

#include "platform/gtk/Runtime.h"
#include "platform/gtk/SurfaceContainer.h"
#include "platform/gtk/WindowDrag.h"

namespace ui::gtk {

namespace {

constexpr std::uint32_t WM_MBUTTONDBLCLK = 0x0209;

struct ButtonMessages {
  std::uint32_t down, up, dblclk;
  std::uintptr_t flag;
};

bool MessagesOf(guint button, ButtonMessages& m) {
  switch (button) {
    case 1:
      m = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, MK_LBUTTON};
      return true;
    case 2:
      m = {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, MK_MBUTTON};
      return true;
    case 3:
      m = {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, MK_RBUTTON};
      return true;
    default:
      return false;
  }
}

std::uintptr_t MkFlags(guint state) {
  std::uintptr_t f = 0;
  if (state & GDK_BUTTON1_MASK) f |= MK_LBUTTON;
  if (state & GDK_BUTTON2_MASK) f |= MK_MBUTTON;
  if (state & GDK_BUTTON3_MASK) f |= MK_RBUTTON;
  if (state & GDK_SHIFT_MASK) f |= MK_SHIFT;
  if (state & GDK_CONTROL_MASK) f |= MK_CONTROL;
  return f;
}

GdkCursorType CursorOf(int hitTest) {
  switch (hitTest) {
    case HTLEFT:
      return GDK_LEFT_SIDE;
    case HTRIGHT:
      return GDK_RIGHT_SIDE;
    case HTTOP:
      return GDK_TOP_SIDE;
    case HTBOTTOM:
      return GDK_BOTTOM_SIDE;
    case HTTOPLEFT:
      return GDK_TOP_LEFT_CORNER;
    case HTTOPRIGHT:
      return GDK_TOP_RIGHT_CORNER;
    case HTBOTTOMLEFT:
      return GDK_BOTTOM_LEFT_CORNER;
    case HTBOTTOMRIGHT:
      return GDK_BOTTOM_RIGHT_CORNER;
    default:
      return GDK_BLANK_CURSOR;  // none: the default arrow
  }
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
    : WidgetWindow<I>(host, &parent) {
  surface_ = NewSurfaceContainer();
  this->core_.Attach(surface_, surface_);
  ConnectSurface();
}

template <class I>
SurfaceWindow<I>::SurfaceWindow(NativeHost& host) : WidgetWindow<I>(host, nullptr) {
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
int SurfaceWindow<I>::HitTest(double rootX, double rootY) {
  TMessage m{WM_NCHITTEST, 0, MakeLParam(int(rootX), int(rootY)), 0};
  this->core_.Send(m);
  return int(m.Result);
}

template <class I>
void SurfaceWindow<I>::Deliver(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
  TMessage m{msg, wParam, lParam, 0};
  this->core_.Send(m);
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
void SurfaceWindow<I>::SetCursorFor(int hitTest) {
  if (busy_) return;
  const GdkCursorType type = CursorOf(hitTest);
  if (CursorOf(cursorHitTest_) == type) return;
  cursorHitTest_ = hitTest;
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
  ButtonMessages bm;
  if (!MessagesOf(e->button, bm)) return FALSE;
  const bool dbl = e->type == GDK_2BUTTON_PRESS;
  const auto life = self->core_.Life();
  const int ht = self->core_.Captured() ? HTCLIENT : self->HitTest(e->x_root, e->y_root);
  if (life.expired()) return TRUE;
  if (ht == HTCLIENT) {
    self->clientButtons_ |= 1u << (e->button - 1);
    self->Deliver(dbl ? bm.dblclk : bm.down, MkFlags(e->state) | bm.flag,
                  MakeLParam(int(e->x), int(e->y)));
  } else if (IsDragHitTest(ht) && e->button == 1 && !dbl) {
    if (GtkWidget* top = self->core_.Toplevel())
      BeginWindowDrag(top, ht, int(e->button), int(e->x_root), int(e->y_root), e->time);
  } else if (ht >= HTCAPTION && e->button == 3) {
    self->Deliver(dbl ? WM_NCRBUTTONDBLCLK : WM_NCRBUTTONDOWN, std::uintptr_t(ht),
                  MakeLParam(int(e->x_root), int(e->y_root)));
  }
  return TRUE;
}

template <class I>
gboolean SurfaceWindow<I>::OnRelease(GtkWidget*, GdkEventButton* e, gpointer p) {
  auto* self = static_cast<SurfaceWindow*>(p);
  if (!self->OwnWindow(e->window)) return FALSE;
  ButtonMessages bm;
  if (!MessagesOf(e->button, bm)) return FALSE;
  const unsigned bit = 1u << (e->button - 1);
  const bool wasClient = (self->clientButtons_ & bit) != 0;
  self->clientButtons_ &= ~bit;
  const auto life = self->core_.Life();
  if (!wasClient && !self->core_.Captured() && self->HitTest(e->x_root, e->y_root) != HTCLIENT)
    return TRUE;
  if (life.expired()) return TRUE;
  self->Deliver(bm.up, MkFlags(e->state) & ~bm.flag, MakeLParam(int(e->x), int(e->y)));
  return TRUE;
}

template <class I>
gboolean SurfaceWindow<I>::OnMotion(GtkWidget*, GdkEventMotion* e, gpointer p) {
  auto* self = static_cast<SurfaceWindow*>(p);
  if (!self->OwnWindow(e->window)) return FALSE;
  const std::intptr_t point = MakeLParam(int(e->x), int(e->y));
  // A press whose release went elsewhere (a system drag took over) no longer counts.
  self->clientButtons_ &= ((e->state & GDK_BUTTON1_MASK) ? 1u : 0u) |
                          ((e->state & GDK_BUTTON2_MASK) ? 2u : 0u) |
                          ((e->state & GDK_BUTTON3_MASK) ? 4u : 0u);
  if (self->core_.Captured() || self->clientButtons_) {
    self->Deliver(WM_MOUSEMOVE, MkFlags(e->state), point);
    return TRUE;
  }
  const auto life = self->core_.Life();
  const int ht = self->HitTest(e->x_root, e->y_root);
  if (life.expired()) return TRUE;
  self->SetCursorFor(ht);
  if (ht == HTCLIENT) {
    self->inClient_ = true;
    self->Deliver(WM_MOUSEMOVE, MkFlags(e->state), point);
  } else if (self->inClient_) {
    self->inClient_ = false;
    self->Deliver(WM_MOUSELEAVE, 0, 0);
  }
  return TRUE;
}

template <class I>
gboolean SurfaceWindow<I>::OnLeave(GtkWidget*, GdkEventCrossing* e, gpointer p) {
  auto* self = static_cast<SurfaceWindow*>(p);
  if (!self->OwnWindow(e->window) || e->mode != GDK_CROSSING_NORMAL) return FALSE;
  if (self->core_.Captured() || self->clientButtons_ || !self->inClient_) return FALSE;
  self->inClient_ = false;
  self->Deliver(WM_MOUSELEAVE, 0, 0);
  return FALSE;
}

// Panels and the client area of forms.
template class SurfaceWindow<NativeWindow>;
template class SurfaceWindow<NativeForm>;

}  // namespace ui::gtk
