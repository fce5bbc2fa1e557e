#pragma once
// Process-wide state of the GTK backend, owned by the platform object.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include <gdk/gdk.h>

#include "platform/gtk/DeliveryGate.h"
#include "ui/platform/Platform.h"

namespace ui::gtk {

class WebContext;
class PopupWindows;
class StallWatch;
class WidgetCore;

// Key and mouse-button states as the events reported them (GetKeyState's view).
class KeyStates {
 public:
  void Set(int vk, bool down) {
    if (vk > 0 && vk < int(down_.size())) down_[std::size_t(vk)] = down;
  }
  bool Down(int vk) const { return vk > 0 && vk < int(down_.size()) && down_[std::size_t(vk)]; }

 private:
  std::array<bool, 256> down_{};
};

struct Runtime {
  Runtime();
  ~Runtime();
  DeliveryGate gate;
  KeyStates keys;
  // The application's hook while RunMessageLoop runs.
  const MessageFilter* filter = nullptr;
  bool quitRequested = false;
  // The pages' sound is muted (see PageAudio.h).
  bool audioMuted = false;
  // The window holding the mouse capture (one per process, as one per thread on Win32).
  WidgetCore* captureOwner = nullptr;
  // The GDK event whose TMsg the hook is looking at, and whether the hook delivered it.
  GdkEvent* hookedEvent = nullptr;
  bool hookedEventDelivered = false;
  std::unique_ptr<WebContext> web;  // made with the first browser
  std::unique_ptr<PopupWindows> popups;
  std::unique_ptr<StallWatch> stallWatch;  // test aid, see StallWatch.h
  WebContext& Web();
};

// The runtime of the platform object that exists now.
Runtime& TheRuntime();
// The same, or nullptr once the platform object is gone (for destructors).
Runtime* RuntimeIfAny();

// Milliseconds of the monotonic clock, wrapping at 32 bits like GetTickCount.
std::uint32_t TickNow();

// Runs f once from the main loop's idle time, at least delayMs from now.
void PostIdle(std::function<void()> f, guint delayMs = 0);

// Runs library code called from a GTK signal or a page's answer: an exception must not unwind
// through C frames, so one that escapes goes to the library's one rule (ui/platform/WindowCode.h).
void Guarded(const std::function<void()>& f) noexcept;

}  // namespace ui::gtk
