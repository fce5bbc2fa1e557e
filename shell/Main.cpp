#include "shell/Startup.h"
#include "ui/platform/Platform.h"

#ifndef _WIN32
#include <cstdio>

#include "shell/BuildChannel.h"
#include "shell/VersionOption.h"
#endif

// The Windows client reads no command line; the Linux one answers "--version" and nothing else.
int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#ifndef _WIN32
  // Answered before the backend exists, so asking never opens a display or a window.
  if (shell::IsVersionRequest(argc, argv)) {
    std::printf("%s\n", shell::VersionText(shell::BuildChannel()).c_str());
    return 0;
  }
#endif
  // The backend linked into this executable.
  ui::SetCurrentPlatform(ui::CreateDefaultPlatform());
  return shell::RunClient();
}
