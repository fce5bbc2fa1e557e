#pragma once

#include <string>

namespace shell {

// True when the command line asks for the version ("--version" as the first argument). Only the
// Linux client answers it: support asks which channel an installed client serves.
bool IsVersionRequest(int argc, const char* const* argv);

// One line for support: the program's name, version and channel, e.g. "talvor 1.0.0 channel 15".
std::string VersionText(int channel);

}  // namespace shell
