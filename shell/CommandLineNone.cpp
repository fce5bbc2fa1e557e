#include "shell/CommandLine.h"

namespace shell {

std::optional<int> AnswerCommandLine(int, char**) {
  return std::nullopt;
}

}  // namespace shell
