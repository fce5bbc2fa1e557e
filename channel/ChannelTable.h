#pragma once

namespace shell {

inline constexpr int kChannelCount = 15;

// One operator channel's addresses. Each is an absolute http(s) address in printable ASCII
// without apostrophe, backslash or double quote: the portal script pastes them unescaped.
struct ChannelEntry {
  const char* loginUrl;
  const char* siteUrl;
  const char* rechargeUrl;
  const char* supportUrl;
  const char* forumUrl;
  // Where the Windows client looks for its signed update feed; "" for never.
  const char* updateFeedUrl;
};

// Channels 1..15 in order, generated at configure time from a table under channels/.
extern const ChannelEntry kChannelTable[kChannelCount];

// nullptr for the test mode 0 and every value outside 1..15: those have no addresses.
const ChannelEntry* FindChannel(int channel);

}  // namespace shell
