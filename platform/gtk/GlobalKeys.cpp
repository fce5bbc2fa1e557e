#include "platform/gtk/GlobalKeys.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>

#include "platform/gtk/Runtime.h"
#include "ui/Messages.h"

namespace ui::gtk {

namespace {

// The lock keys' states in which a grab must also hold: none, Caps Lock, Num Lock, both.
constexpr unsigned kLockStates[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
// What a press's state is compared on: the modifiers a key may be taken with.
constexpr unsigned kCompared = ShiftMask | ControlMask | Mod1Mask;

KeySym KeySymOf(std::uint32_t vk) {
  if (vk >= 'A' && vk <= 'Z') return XK_a + (vk - 'A');
  if (vk >= '0' && vk <= '9') return XK_0 + (vk - '0');
  if (vk >= 112 && vk <= 123) return XK_F1 + (vk - 112);
  return NoSymbol;
}

unsigned XModifiersOf(std::uint32_t modifiers) {
  unsigned mask = 0;
  if (modifiers & MOD_SHIFT) mask |= ShiftMask;
  if (modifiers & MOD_CONTROL) mask |= ControlMask;
  if (modifiers & MOD_ALT) mask |= Mod1Mask;
  return mask;
}

GdkDisplay* X11Display() {
  GdkDisplay* display = gdk_display_get_default();
  return display && GDK_IS_X11_DISPLAY(display) ? display : nullptr;
}

GdkFilterReturn RootFilter(GdkXEvent* xevent, GdkEvent*, gpointer self) {
  return static_cast<GlobalKeys*>(self)->Filter(xevent) ? GDK_FILTER_REMOVE : GDK_FILTER_CONTINUE;
}

}  // namespace

GlobalKeys::~GlobalKeys() {
  while (!grabs_.empty()) Release(grabs_.back().id);
}

int GlobalKeys::Take(std::uint32_t modifiers, std::uint32_t virtualKey,
                     std::function<void()> handler) {
  GdkDisplay* display = X11Display();
  const KeySym sym = KeySymOf(virtualKey);
  if (!display || sym == NoSymbol) return 0;
  Display* x = gdk_x11_display_get_xdisplay(display);
  const unsigned keycode = XKeysymToKeycode(x, sym);
  if (!keycode) return 0;
  Grab grab{nextId_, keycode, XModifiersOf(modifiers), std::move(handler)};
  const Window root = gdk_x11_window_get_xid(gdk_get_default_root_window());
  // Another client's grab of the same key answers BadAccess, which would end us untrapped.
  gdk_x11_display_error_trap_push(display);
  for (unsigned lock : kLockStates)
    XGrabKey(x, int(keycode), grab.modifiers | lock, root, False, GrabModeAsync, GrabModeAsync);
  if (gdk_x11_display_error_trap_pop(display) != 0) {
    g_message("The desktop-wide key is held by another program; going on without it.");
    Ungrab(grab);  // the lock states that were granted
    return 0;
  }
  if (!filtering_) {
    gdk_window_add_filter(gdk_get_default_root_window(), RootFilter, this);
    filtering_ = true;
  }
  grabs_.push_back(std::move(grab));
  return nextId_++;
}

void GlobalKeys::Release(int id) {
  const auto it =
      std::find_if(grabs_.begin(), grabs_.end(), [id](const Grab& g) { return g.id == id; });
  if (it == grabs_.end()) return;
  Ungrab(*it);
  grabs_.erase(it);
  if (grabs_.empty() && filtering_) {
    gdk_window_remove_filter(gdk_get_default_root_window(), RootFilter, this);
    filtering_ = false;
  }
}

void GlobalKeys::Ungrab(const Grab& grab) {
  GdkDisplay* display = X11Display();
  if (!display) return;
  Display* x = gdk_x11_display_get_xdisplay(display);
  const Window root = gdk_x11_window_get_xid(gdk_get_default_root_window());
  gdk_x11_display_error_trap_push(display);
  for (unsigned lock : kLockStates) XUngrabKey(x, int(grab.keycode), grab.modifiers | lock, root);
  // Out now: a client that ends right after must not leave the key with the server a moment.
  XFlush(x);
  gdk_x11_display_error_trap_pop_ignored(display);
}

bool GlobalKeys::Filter(const void* xevent) {
  const auto* e = static_cast<const XEvent*>(xevent);
  if (e->type != KeyPress && e->type != KeyRelease) return false;
  const XKeyEvent& key = e->xkey;
  for (Grab& grab : grabs_) {
    if (key.keycode != grab.keycode) continue;
    if (e->type == KeyRelease) {
      grab.down = false;
      return true;
    }
    if ((key.state & kCompared) != grab.modifiers) continue;
    if (grab.down) return true;
    grab.down = true;
    // A copy: the handler may release its own key.
    const std::function<void()> handler = grab.handler;
    Guarded(handler);
    return true;
  }
  return false;
}

}  // namespace ui::gtk
