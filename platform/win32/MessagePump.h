#pragma once
// The thread's message loops: the application's, modal loops nested in it, and the
// pending-only pump. Each queued message passes the application's filter first; a key message
// the filter left alone then goes to the in-place active object of the window it is aimed
// into, before it is translated and dispatched, as an in-place container must offer it.
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/platform/Platform.h"

#include "platform/win32/Win32.h"

namespace ui::win32 {

// A window of ours that hosts an in-place active object.
class InPlaceSite {
 public:
  // True when the active object translated the key message (it must not be dispatched).
  virtual bool TranslateKey(MSG& msg) = 0;
  // The top-level window holding the site was activated or deactivated.
  virtual void FrameActivated(bool active) = 0;

 protected:
  ~InPlaceSite() = default;
};

class MessagePump {
 public:
  void AddSite(HWND window, InPlaceSite* site);
  void RemoveSite(InPlaceSite* site);
  // Tells the sites inside frame (a top-level window) that it was activated or deactivated.
  void FrameActivated(HWND frame, bool active);

  void Run(const MessageFilter& filter);
  void Quit();
  void ProcessMessages();
  // Runs until *done becomes true; a quit request ends it early and stays pending for the
  // outer loop, with its exit code. The flag is shared: whoever sets it may be gone by the
  // time the loop looks.
  void RunUntil(std::shared_ptr<const bool> done);

 private:
  // False once the quit message has been taken from the queue; its code is in quitCode_.
  bool PumpOne(bool wait);
  bool OfferToSite(MSG& msg);
  const MessageFilter* filter_ = nullptr;
  int quitCode_ = 0;
  std::vector<std::pair<HWND, InPlaceSite*>> sites_;
};

// Last resort for an error that reaches the backend's own frames (a window procedure, a COM
// event, the filter): Windows frames cannot be unwound, so it goes to the library's one rule
// (ui/platform/WindowCode.h) and no further.
void ReportUncaught(std::exception_ptr error) noexcept;

}  // namespace ui::win32
