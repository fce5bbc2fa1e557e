#include "channel/ChannelTable.h"

namespace shell {

const ChannelEntry* FindChannel(int channel) {
  if (channel < 1 || channel > kChannelCount) return nullptr;
  return &kChannelTable[channel - 1];
}

}  // namespace shell
