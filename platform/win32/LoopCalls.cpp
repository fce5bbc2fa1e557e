#include "platform/win32/LoopCalls.h"

namespace ui::win32 {

namespace {
constexpr UINT kRunPosted = WM_APP + 40;
}

LoopCalls::LoopCalls()
    : window_([this](UINT msg, WPARAM wParam, LPARAM) { return Handle(msg, wParam); }) {}

int LoopCalls::CallLater(std::uint32_t ms, std::function<void()> fn) {
  const UINT_PTR id = nextId_++;
  timed_[id] = std::move(fn);
  SetTimer(window_.Handle(), id, ms, nullptr);
  return int(id);
}

void LoopCalls::Cancel(int id) {
  if (timed_.erase(UINT_PTR(id))) KillTimer(window_.Handle(), UINT_PTR(id));
}

void LoopCalls::Post(std::function<void()> fn) {
  std::lock_guard lock(postedLock_);
  posted_.push_back(std::move(fn));
  PostMessageW(window_.Handle(), kRunPosted, 0, 0);
}

std::optional<LRESULT> LoopCalls::Handle(UINT msg, WPARAM wParam) {
  if (msg == WM_TIMER) {
    KillTimer(window_.Handle(), wParam);
    const auto it = timed_.find(wParam);
    if (it == timed_.end()) return 0;
    // Forgotten before it runs: fn may start another call.
    std::function<void()> fn = std::move(it->second);
    timed_.erase(it);
    fn();
    return 0;
  }
  if (msg == kRunPosted) {
    std::function<void()> fn;
    {
      std::lock_guard lock(postedLock_);
      if (posted_.empty()) return 0;
      fn = std::move(posted_.front());
      posted_.pop_front();
    }
    fn();
    return 0;
  }
  return std::nullopt;
}

}  // namespace ui::win32
