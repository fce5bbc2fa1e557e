#pragma once

namespace shell {

// The channel this executable was built for.
int BuildChannel();
// This executable's version, "1.0.0".
const char* BuildVersion();
// The update feed's public key (130 hex digits) compiled into this executable; "" for none.
const char* BuildUpdateKey();
// The feed address a test build gives the test mode (channel 0); "" for none.
const char* BuildTestUpdateFeed();

}  // namespace shell
