#pragma once
// Keys taken from the whole X display: a passive grab on the root window (in every Num Lock
// and Caps Lock state, since the server matches modifiers exactly), its presses read by a GDK
// filter on the root window. Where the display is not X11, or another client holds a key,
// nothing is taken and the client goes on without it.
#include <cstdint>
#include <functional>
#include <vector>

namespace ui::gtk {

class GlobalKeys {
 public:
  GlobalKeys() = default;
  GlobalKeys(const GlobalKeys&) = delete;
  GlobalKeys& operator=(const GlobalKeys&) = delete;
  // Every key still held is let go.
  ~GlobalKeys();

  // modifiers: ui::MOD_ bits; virtualKey: a letter, digit or F1..F12. 0 when not taken.
  int Take(std::uint32_t modifiers, std::uint32_t virtualKey, std::function<void()> handler);
  void Release(int id);
  // The root window's filter: true when the X event was a press or release of a key held here.
  bool Filter(const void* xevent);

 private:
  struct Grab {
    int id;
    unsigned keycode;
    unsigned modifiers;  // X modifier mask
    std::function<void()> handler;
    // Held down: auto-repeat sends presses without releases; one toggle per press.
    bool down = false;
  };
  void Ungrab(const Grab& grab);

  std::vector<Grab> grabs_;
  int nextId_ = 1;
  bool filtering_ = false;
};

}  // namespace ui::gtk
