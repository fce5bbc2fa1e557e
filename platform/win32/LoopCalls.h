#pragma once
// Later work on the thread's message loop: timed calls that can be cancelled, and calls posted
// from other threads, both through a helper window of their own.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "platform/win32/HelperWindow.h"

namespace ui::win32 {

class LoopCalls {
 public:
  // On the thread whose loop runs the calls.
  LoopCalls();
  int CallLater(std::uint32_t ms, std::function<void()> fn);
  void Cancel(int id);
  // Safe from any thread.
  void Post(std::function<void()> fn);

 private:
  std::optional<LRESULT> Handle(UINT msg, WPARAM wParam);
  std::map<UINT_PTR, std::function<void()>> timed_;
  UINT_PTR nextId_ = 1;
  std::mutex postedLock_;
  std::deque<std::function<void()>> posted_;
  HelperWindow window_;
};

}  // namespace ui::win32
