#pragma once
// The thread's message loops: the application's, modal loops nested in it, and the
// pending-only pump. Each queued message passes the application's filter first.
#include <exception>
#include <memory>
#include <string>

#include "ui/platform/Platform.h"

namespace ui::win32 {

class MessagePump {
 public:
  void Run(const MessageFilter& filter);
  void Quit();
  void ProcessMessages();
  // Runs until *done becomes true; a quit request ends it early and stays pending for the
  // outer loop. The flag is shared: whoever sets it may be gone by the time the loop looks.
  void RunUntil(std::shared_ptr<const bool> done);

 private:
  // False once the quit message has been taken from the queue.
  bool PumpOne(bool wait);
  const MessageFilter* filter_ = nullptr;
};

// Last resort for an error that reaches the backend's own frames (a window procedure, a COM
// event, the filter): Windows frames cannot be unwound, so it is shown and dropped here.
void ReportUncaught(std::exception_ptr error) noexcept;

// The executable's name without folder and extension: the title of the backend's own boxes.
std::wstring ApplicationTitle();

}  // namespace ui::win32
