// Every GDK event passes here before GTK sees it (gdk_event_handler_set), which is the
// closest GTK has to a Win32 message loop. Key presses and releases and button presses are
// reported to the application's hook (as the library's messages, ui/NativeInput.h); one the
// hook handles never reaches GTK. A key the hook leaves goes to its window's procedure
// (NativeHost::NativeKey) and then to GTK, as Win32 dispatches it. While the cache purge waits
// inside its dialog (DeliveryGate), input is copied and replayed afterwards, so the dialog's
// handler never sees input in its middle.
#include "platform/gtk/EventLoop.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <memory>
#include <utility>

#include "platform/gtk/KeyMap.h"
#include "platform/gtk/Runtime.h"
#include "platform/gtk/StartupTrace.h"
#include "platform/gtk/WidgetCore.h"

namespace ui::gtk {

namespace {

constexpr int VK_LBUTTON = 1, VK_RBUTTON = 2, VK_MBUTTON = 4;

bool IsInput(GdkEventType type) {
  switch (type) {
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_MOTION_NOTIFY:
    case GDK_SCROLL:
    case GDK_ENTER_NOTIFY:
    case GDK_LEAVE_NOTIFY:
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_UPDATE:
    case GDK_TOUCH_END:
    case GDK_TOUCH_CANCEL:
      return true;
    default:
      return false;
  }
}

// Our innermost window around widget, or the widget itself when it is not ours (a page's
// popup window).
NativeHandle HandleFor(GtkWidget* widget) {
  if (WidgetCore* core = WidgetCore::Owner(widget)) return core->Handle();
  return widget;
}

TPoint PointerPosition(GdkDisplay* display) {
  int x = 0, y = 0;
  gdk_device_get_position(gdk_seat_get_pointer(gdk_display_get_default_seat(display)), nullptr, &x,
                          &y);
  return {x, y};
}

// A key event, aimed at the focus of its window; the key state must not have taken it yet
// (wasDown is the previous state).
KeyInput KeyOf(GdkEvent* e) {
  GtkWidget* widget = gtk_get_event_widget(e);
  GtkWidget* top = widget ? gtk_widget_get_toplevel(widget) : nullptr;
  GtkWidget* focus = top && GTK_IS_WINDOW(top) ? gtk_window_get_focus(GTK_WINDOW(top)) : nullptr;
  KeyInput key = KeyInputOf(e->key);
  key.window = HandleFor(focus ? focus : widget);
  key.wasDown = TheRuntime().keys.Down(key.virtualKey);
  key.cursor = PointerPosition(gdk_window_get_display(e->key.window));
  key.time = TickNow();
  return key;
}

// The key the hook is looking at, and whose window it is aimed at (found while the window
// surely lives; the hook may destroy it).
struct HookedKey {
  KeyInput key;
  WidgetCore* core = nullptr;
  std::weak_ptr<int> life;
};
HookedKey* hookedKey = nullptr;

// Our window's procedure has the key first, then GTK, as Win32 dispatches it.
void DeliverKey(GdkEvent* e, const HookedKey& hooked) {
  if (hooked.core && !hooked.life.expired())
    hooked.core->Send([&](NativeHost& host) { host.NativeKey(hooked.key); });
  gtk_main_do_event(e);
}

bool ButtonMessage(GdkEvent* e, TMsg& msg) {
  const GdkEventButton* b = &e->button;
  ButtonInput press;
  switch (b->button) {
    case 1:
      press.button = MouseButton::Left;
      break;
    case 2:
      press.button = MouseButton::Middle;
      break;
    case 3:
      press.button = MouseButton::Right;
      break;
    default:
      return false;
  }
  press.doubleClick = e->type == GDK_2BUTTON_PRESS;
  GtkWidget* widget = gtk_get_event_widget(e);
  press.window = HandleFor(widget);
  int ox = 0, oy = 0;
  if (auto* target = static_cast<GtkWidget*>(press.window); target && GTK_IS_WIDGET(target)) {
    if (GdkWindow* w = gtk_widget_get_window(target)) gdk_window_get_origin(w, &ox, &oy);
    if (!gtk_widget_get_has_window(target)) {
      GtkAllocation a;
      gtk_widget_get_allocation(target, &a);
      ox += a.x;
      oy += a.y;
    }
  }
  // Only the modifiers: the hook sees the pressed button alone, as before.
  press.state.shift = b->state & GDK_SHIFT_MASK;
  press.state.control = b->state & GDK_CONTROL_MASK;
  press.screen = {int(b->x_root), int(b->y_root)};
  press.client = {press.screen.X - ox, press.screen.Y - oy};
  press.time = TickNow();
  msg = ui::ButtonMessage(press);
  return true;
}

void TrackState(GdkEvent* e) {
  KeyStates& keys = TheRuntime().keys;
  switch (e->type) {
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE: {
      const bool down = e->type == GDK_KEY_PRESS;
      keys.Set(SidedVirtualKeyFromKeyval(e->key.keyval), down);
      keys.Set(VirtualKeyOf(e->key), down);
      break;
    }
    case GDK_BUTTON_PRESS:
    case GDK_BUTTON_RELEASE: {
      const bool down = e->type == GDK_BUTTON_PRESS;
      const guint b = e->button.button;
      keys.Set(b == 1 ? VK_LBUTTON : b == 2 ? VK_MBUTTON : b == 3 ? VK_RBUTTON : 0, down);
      break;
    }
    default:
      break;
  }
}

// Win32 activates a window that is clicked. A window manager does that on X; without one
// (Xvfb) nothing would, and keys would keep going to the previous window.
void ActivateOnPress(GdkEvent* e) {
  GtkWidget* widget = gtk_get_event_widget(e);
  GtkWidget* top = widget ? gtk_widget_get_toplevel(widget) : nullptr;
  if (!top || !GTK_IS_WINDOW(top) || gtk_window_is_active(GTK_WINDOW(top))) return;
  if (GtkWidget* grab = gtk_grab_get_current(); grab && gtk_widget_get_toplevel(grab) != top)
    return;  // a modal window is up
  GdkScreen* screen = gtk_widget_get_screen(top);
  if (!GDK_IS_X11_SCREEN(screen) ||
      gdk_x11_screen_supports_net_wm_hint(screen,
                                          gdk_atom_intern_static_string("_NET_ACTIVE_WINDOW")))
    return;
  gtk_window_present_with_time(GTK_WINDOW(top), e->button.time);
}

void Dispatch(GdkEvent* e) {
  Runtime& rt = TheRuntime();
  const bool isKey = e->type == GDK_KEY_PRESS || e->type == GDK_KEY_RELEASE;
  HookedKey key;
  if (isKey) {
    key.key = KeyOf(e);  // before TrackState: wasDown is the previous state
    key.core = WidgetCore::FromHandle(key.key.window);
    if (key.core) key.life = key.core->Life();
  }
  const bool keyKnown = isKey && key.key.virtualKey != 0;
  TMsg msg;
  bool asMessage = false;
  if (rt.filter) {
    if (keyKnown) {
      msg = KeyMessage(key.key);
      asMessage = true;
    } else if (e->type == GDK_BUTTON_PRESS || e->type == GDK_2BUTTON_PRESS) {
      asMessage = ButtonMessage(e, msg);
    }
  }
  TrackState(e);
  if (e->type == GDK_BUTTON_PRESS) ActivateOnPress(e);
  if (asMessage) {
    bool handled = false;
    const MessageFilter* filter = rt.filter;
    GdkEvent* outerEvent = std::exchange(rt.hookedEvent, e);
    const bool outerDelivered = std::exchange(rt.hookedEventDelivered, false);
    HookedKey* outerKey = std::exchange(hookedKey, keyKnown ? &key : nullptr);
    Guarded([&] { handled = (*filter)(msg); });
    hookedKey = outerKey;
    const bool delivered = std::exchange(rt.hookedEventDelivered, outerDelivered);
    rt.hookedEvent = outerEvent;
    if (handled || delivered) return;
  }
  if (keyKnown) return DeliverKey(e, key);
  gtk_main_do_event(e);
}

void OnEvent(GdkEvent* e, gpointer) {
  if (e->type == GDK_MAP) TraceStartup("window-mapped");
  Runtime& rt = TheRuntime();
  if (IsInput(e->type) && rt.gate.Queuing()) {
    std::shared_ptr<GdkEvent> copy(gdk_event_copy(e), gdk_event_free);
    rt.gate.Run([copy] { Dispatch(copy.get()); });
    return;
  }
  Dispatch(e);
}

}  // namespace

bool DeliverHookedKey(NativeHandle window, const TMsg& msg) {
  Runtime& rt = TheRuntime();
  GdkEvent* e = rt.hookedEvent;
  if (!e || rt.hookedEventDelivered || (e->type != GDK_KEY_PRESS && e->type != GDK_KEY_RELEASE))
    return false;
  auto* target = static_cast<GtkWidget*>(window);
  auto* aimed = static_cast<GtkWidget*>(msg.hwnd);
  if (!target || !aimed || !GTK_IS_WIDGET(target) || !GTK_IS_WIDGET(aimed)) return false;
  if (aimed != target && !gtk_widget_is_ancestor(aimed, target)) return false;
  rt.hookedEventDelivered = true;
  if (hookedKey)
    DeliverKey(e, *hookedKey);
  else
    gtk_main_do_event(e);
  return true;
}

void InstallEventHandler() {
  gdk_event_handler_set(OnEvent, nullptr, nullptr);
}

void RemoveEventHandler() {
  gdk_event_handler_set([](GdkEvent* e, gpointer) { gtk_main_do_event(e); }, nullptr, nullptr);
}

}  // namespace ui::gtk
