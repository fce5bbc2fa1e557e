#include "tests/support/TestChannel.h"

#include "channel/BuildChannel.h"

namespace {
int channel = 15;
}

namespace testing_support {
void SetBuildChannel(int c) {
  channel = c;
}
}  // namespace testing_support

namespace shell {
int BuildChannel() {
  return channel;
}
}  // namespace shell
