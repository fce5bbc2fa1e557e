#include "shell/BuildChannel.h"

#ifndef CLIENT_CHANNEL
#error "CLIENT_CHANNEL is not set: configure with -DCLIENT_CHANNEL=<number> (CMakeLists.txt does)"
#endif

namespace shell {

int BuildChannel() {
  return CLIENT_CHANNEL;
}

}  // namespace shell
