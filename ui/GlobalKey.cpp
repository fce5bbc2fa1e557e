#include "ui/GlobalKey.h"

#include "ui/platform/Platform.h"

namespace ui {

bool TGlobalKey::Take(std::uint32_t modifiers, std::uint32_t virtualKey,
                      std::function<void()> handler) {
  if (id_) return true;
  id_ = CurrentPlatform().TakeGlobalKey(modifiers, virtualKey, std::move(handler));
  if (!id_)
    CurrentPlatform().DebugOutput("A desktop-wide key could not be taken; going on without it.");
  return id_ != 0;
}

void TGlobalKey::Release() {
  if (!id_) return;
  CurrentPlatform().ReleaseGlobalKey(id_);
  id_ = 0;
}

}  // namespace ui
