#include <cstdio>

#include "channel/BuildChannel.h"
#include "shell/CommandLine.h"
#include "shell/VersionOption.h"

namespace shell {

std::optional<int> AnswerCommandLine(int argc, char** argv) {
  // Answered before the backend exists, so asking never opens a display or a window.
  if (!IsVersionRequest(argc, argv)) return std::nullopt;
  std::printf("%s\n", VersionText(BuildChannel()).c_str());
  return 0;
}

}  // namespace shell
