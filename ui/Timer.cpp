#include "ui/Timer.h"

#include "ui/platform/Platform.h"

namespace ui {

void OneShotTimer::Start(std::uint32_t ms, std::function<void()> fn) {
  Stop();
  // The id is cleared before fn runs, so that fn may start the timer again.
  id_ = CurrentPlatform().CallLater(ms, [this, fn = std::move(fn)] {
    id_ = 0;
    fn();
  });
}

void OneShotTimer::Stop() {
  if (id_ == 0) return;
  CurrentPlatform().CancelCall(id_);
  id_ = 0;
}

void PostToLoop(std::function<void()> fn) {
  CurrentPlatform().PostFromAnyThread(std::move(fn));
}

}  // namespace ui
