#include "shell/VersionOption.h"

#include <cstring>

#ifndef TALVOR_VERSION
#error "TALVOR_VERSION is not set (CMakeLists.txt sets it from the project version)"
#endif

namespace shell {

bool IsVersionRequest(int argc, const char* const* argv) {
  return argc >= 2 && argv[1] != nullptr && std::strcmp(argv[1], "--version") == 0;
}

std::string VersionText(int channel) {
  return "talvor " TALVOR_VERSION " channel " + std::to_string(channel);
}

}  // namespace shell
