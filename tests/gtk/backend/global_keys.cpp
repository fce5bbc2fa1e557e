// The GTK backend's desktop-wide keys on X11, run by run.sh under Xvfb against another X client
// of the test's own (a second connection): a key that client holds, in any lock-key state, is
// not taken and nothing breaks; a free key is then held in every lock-key state, so the other
// client cannot take it; presses (real ones, through XTest) with Caps Lock and Num Lock on or
// off fire the handler once each, a key held down fires once, other modifiers do not fire it;
// released, the other client can take it again. Lines starting with "CHECK" are verdicts.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <glib.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "tests/gtk/backend/Fixture.h"
#include "ui/platform/Platform.h"

using namespace ui;
using namespace backend_test;

namespace {

struct LockState {
  const char* name;
  unsigned mask;
  std::initializer_list<KeySym> keys;  // tapped to turn it on, and again to turn it off
};
const LockState kLockStates[] = {
    {"no lock key", 0, {}},
    {"Caps Lock", LockMask, {XK_Caps_Lock}},
    {"Num Lock", Mod2Mask, {XK_Num_Lock}},
    {"Caps Lock and Num Lock", LockMask | Mod2Mask, {XK_Caps_Lock, XK_Num_Lock}},
};

bool badAccess = false;
int NoteBadAccess(Display*, XErrorEvent* e) {
  if (e->error_code == BadAccess) badAccess = true;
  return 0;
}

// Another program on the same display.
class OtherClient {
 public:
  OtherClient() : x_(XOpenDisplay(nullptr)) {}
  ~OtherClient() {
    if (x_) XCloseDisplay(x_);
  }
  bool Open() const { return x_ != nullptr; }
  // Grabs Ctrl+Alt+Q with these extra modifiers: true when the server granted it.
  bool Grab(unsigned extra) {
    badAccess = false;
    // Only around our own requests: the client's connection keeps GDK's handler.
    XErrorHandler previous = XSetErrorHandler(NoteBadAccess);
    XGrabKey(x_, Code(XK_q), ControlMask | Mod1Mask | extra, DefaultRootWindow(x_), False,
             GrabModeAsync, GrabModeAsync);
    XSync(x_, False);
    XSetErrorHandler(previous);
    return !badAccess;
  }
  void Ungrab(unsigned extra) {
    XUngrabKey(x_, Code(XK_q), ControlMask | Mod1Mask | extra, DefaultRootWindow(x_));
    XSync(x_, False);
  }
  void Key(KeySym sym, bool down) {
    XTestFakeKeyEvent(x_, Code(sym), down ? True : False, 0);
    XSync(x_, False);
  }
  void Tap(KeySym sym) {
    Key(sym, true);
    Key(sym, false);
  }

 private:
  int Code(KeySym sym) { return XKeysymToKeycode(x_, sym); }
  Display* x_;
};

void Settle(Platform& p) {
  RunFor(p, 30);
}

}  // namespace

int main() {
  return RunChecks([](Platform& p) {
    OtherClient other;
    Check(other.Open(), "another X client connects");
    if (!other.Open()) return;
    int fired = 0;
    const auto take = [&] { return p.TakeGlobalKey(MOD_CONTROL | MOD_ALT, 'Q', [&] { ++fired; }); };

    for (const LockState& s : kLockStates) {
      Check(other.Grab(s.mask), std::string("the other client takes the key with ") + s.name);
      const int id = take();
      Check(id == 0, std::string("held by it with ") + s.name + ", the key is not taken");
      if (id) p.ReleaseGlobalKey(id);
      other.Ungrab(s.mask);
    }
    Settle(p);

    const int id = take();
    Check(id != 0, "a free key is taken");
    for (const LockState& s : kLockStates) {
      const bool granted = other.Grab(s.mask);
      Check(!granted, std::string("then the other client cannot take it with ") + s.name);
      if (granted) other.Ungrab(s.mask);
    }

    const auto press = [&](std::initializer_list<KeySym> modifiers, int repeats) {
      for (KeySym m : modifiers) other.Key(m, true);
      for (int i = 0; i < repeats; ++i) other.Key(XK_q, true);
      other.Key(XK_q, false);
      for (KeySym m : modifiers) other.Key(m, false);
    };
    for (const LockState& s : kLockStates) {
      for (KeySym lock : s.keys) other.Tap(lock);
      const int before = fired;
      press({XK_Control_L, XK_Alt_L}, 1);
      Check(RunUntil(
                p, [&] { return fired > before; }, 30),
            std::string("Ctrl+Alt+Q with ") + s.name + " fires the handler");
      Settle(p);
      Check(fired == before + 1, std::string("once (") + std::to_string(fired - before) + ")");
      for (KeySym lock : s.keys) other.Tap(lock);
    }
    struct Press {
      const char* what;
      std::initializer_list<KeySym> modifiers;
      int repeats;
      int fires;
    };
    for (const Press& c :
         {Press{"held down (auto-repeat), it fires once", {XK_Control_L, XK_Alt_L}, 3, 1},
          Press{"Ctrl+Q does not fire it", {XK_Control_L}, 1, 0},
          Press{"Ctrl+Alt+Shift+Q does not fire it", {XK_Control_L, XK_Alt_L, XK_Shift_L}, 1, 0}}) {
      const int before = fired;
      press(c.modifiers, c.repeats);
      Settle(p);
      Check(fired == before + c.fires,
            std::string(c.what) + " (" + std::to_string(fired - before) + ")");
    }

    p.ReleaseGlobalKey(id);
    Settle(p);
    for (const LockState& s : kLockStates) {
      const bool granted = other.Grab(s.mask);
      Check(granted, std::string("released, the other client can take it with ") + s.name);
      if (granted) other.Ungrab(s.mask);
    }
    const int before = fired;
    press({XK_Control_L, XK_Alt_L}, 1);
    Settle(p);
    Check(fired == before, "released, a press fires nothing");
  });
}
