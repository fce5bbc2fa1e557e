// Looks every channel up through the table generated from good/good.tsv: catches rows landing
// under the wrong channel, columns swapped, and literals altered by escaping.
#include <climits>
#include <cstdio>
#include <string>

#include "channel/ChannelTable.h"

namespace {

struct Expected {
  std::string login, site, recharge, support, forum;
};

std::string Two(int n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

Expected ExpectedRow(int channel) {
  // good.tsv's special rows; \? keeps this file itself free of trigraph-like sequences.
  if (channel == 3)
    return {"http://login.op03.example/a;b;c", "http://www.op03.example/[x];[y]",
            "http://pay.op03.example/${HOME}/$ENV{PATH}", "http://kf.op03.example/#top",
            "http://bbs.op03.example/?\?=a?\?/b?\?\?!"};
  if (channel == 9)
    return {"https://user@login.op09.example:8443/l?x=1&y=2", "https://www.op09.example:443",
            "HTTPS://PAY.OP09.EXAMPLE/", "http://kf.op09.example/~help/(a)",
            "http://bbs.op09.example/|x|"};
  const std::string op = ".op" + Two(channel) + ".example/";
  return {"http://login" + op + "client/login", "http://www" + op, "http://pay" + op + "?g=xy",
          "http://kf" + op, "http://bbs" + op + "f/xy"};
}

int failures = 0;

void Check(bool ok, int channel, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "channel %d: %s\n", channel, what);
    ++failures;
  }
}

}  // namespace

int main() {
  for (int channel = 1; channel <= shell::kChannelCount; ++channel) {
    const shell::ChannelEntry* entry = shell::FindChannel(channel);
    Check(entry == &shell::kChannelTable[channel - 1], channel, "FindChannel row");
    if (entry == nullptr) continue;
    const Expected want = ExpectedRow(channel);
    Check(want.login == entry->loginUrl, channel, "loginUrl");
    Check(want.site == entry->siteUrl, channel, "siteUrl");
    Check(want.recharge == entry->rechargeUrl, channel, "rechargeUrl");
    Check(want.support == entry->supportUrl, channel, "supportUrl");
    Check(want.forum == entry->forumUrl, channel, "forumUrl");
  }
  for (int channel : {0, -1, 16, 100, INT_MIN, INT_MAX})
    Check(shell::FindChannel(channel) == nullptr, channel, "expected no entry");
  return failures == 0 ? 0 : 1;
}
