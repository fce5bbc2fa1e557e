#pragma once
// What the command line asks before the backend exists. The Windows client reads none; the
// Linux one answers "--version" and nothing else. The build links one of the two
// (shell/CommandLineNone.cpp, shell/CommandLineVersion.cpp), as it does the self-update.
#include <optional>

namespace shell {

// The exit code when the command line was answered and the client is not to start.
std::optional<int> AnswerCommandLine(int argc, char** argv);

}  // namespace shell
