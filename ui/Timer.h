#pragma once
// Work for the message loop later: a one-shot timer that is cancelled with its owner, and a
// way back to the loop from another thread.
#include <cstdint>
#include <functional>

namespace ui {

class OneShotTimer {
 public:
  OneShotTimer() = default;
  OneShotTimer(const OneShotTimer&) = delete;
  OneShotTimer& operator=(const OneShotTimer&) = delete;
  ~OneShotTimer() { Stop(); }

  // Runs fn once from the message loop after ms milliseconds, in place of any pending run.
  void Start(std::uint32_t ms, std::function<void()> fn);
  void Stop();
  bool Pending() const { return id_ != 0; }

 private:
  int id_ = 0;
};

// Safe from any thread: fn runs from the message loop soon, in the order posted.
void PostToLoop(std::function<void()> fn);

}  // namespace ui
