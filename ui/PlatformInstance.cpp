/*
 * Keeps the one current platform, making the default on first use if none is set; replacing it
 * destroys the old one, ending references to it.
 */
#include "ui/Exception.h"
#include "ui/platform/Platform.h"

namespace ui {

namespace {
std::unique_ptr<Platform>& Slot() {
  static std::unique_ptr<Platform> platform;
  return platform;
}
}  // namespace

Platform& CurrentPlatform() {
  if (!Slot()) Slot() = CreateDefaultPlatform();
  return *Slot();
}

void SetCurrentPlatform(std::unique_ptr<Platform> platform) {
  Slot() = std::move(platform);
}

}  // namespace ui
