#include "shell/Startup.h"
#include "ui/platform/Platform.h"

int main() {
  // The backend linked into this executable.
  ui::SetCurrentPlatform(ui::CreateDefaultPlatform());
  return shell::RunClient();
}
