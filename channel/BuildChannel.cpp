#include "channel/BuildChannel.h"

#ifndef CLIENT_CHANNEL
#error "CLIENT_CHANNEL is not set: configure with -DCLIENT_CHANNEL=<number> (CMakeLists.txt does)"
#endif
// Each client target sets these from its own settings (cmake/Clients.cmake).
#ifndef CLIENT_VERSION
#define CLIENT_VERSION "0"
#endif
#ifndef CLIENT_UPDATE_KEY
#define CLIENT_UPDATE_KEY ""
#endif
#ifndef CLIENT_UPDATE_FEED
#define CLIENT_UPDATE_FEED ""
#endif

namespace shell {

int BuildChannel() {
  return CLIENT_CHANNEL;
}

const char* BuildVersion() {
  return CLIENT_VERSION;
}

const char* BuildUpdateKey() {
  return CLIENT_UPDATE_KEY;
}

const char* BuildTestUpdateFeed() {
  return CLIENT_UPDATE_FEED;
}

}  // namespace shell
