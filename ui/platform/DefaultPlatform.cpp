// Compiled into each backend's library beside its CreateDefaultPlatform, so that main's call
// links the backend in. A file of its own: the backends' own files must not see ui/System.h,
// whose GetKeyState and GetTickCount would capture their unqualified calls of the system's.
#include "ui/System.h"
#include "ui/platform/Platform.h"

namespace ui {

void UseDefaultPlatform() {
  SetCurrentPlatform(CreateDefaultPlatform());
}

}  // namespace ui
