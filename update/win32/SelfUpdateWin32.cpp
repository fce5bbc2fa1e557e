// Windows only (CMakeLists.txt): the flow of update/ over WinINet, BCrypt and our dialog.
#include <memory>

#include "channel/BuildChannel.h"
#include "channel/ChannelTable.h"
#include "update/SelfUpdate.h"
#include "update/UpdateFlow.h"
// After the ui/ headers.
#include "update/win32/Win32UpdateServices.h"

namespace shell {

namespace {

struct Running {
  ui::win32::Win32UpdateServices services;
  update::UpdateFlow flow;
  explicit Running(update::UpdateSettings settings) : flow(services, std::move(settings)) {}
};
std::unique_ptr<Running> running;

// The channel's feed and the build's key, both set and valid; nothing otherwise.
std::optional<update::UpdateSettings> Settings() {
  const int channel = BuildChannel();
  std::string feed;
  if (channel == 0)
    feed = BuildTestUpdateFeed();
  else if (const ChannelEntry* entry = FindChannel(channel))
    feed = entry->updateFeedUrl;
  const auto key = update::ParsePublicKey(BuildUpdateKey());
  const auto own = update::ParseVersion(BuildVersion());
  if (feed.empty() || !key || !own) return {};
  update::UpdateSettings settings;
  settings.channel = channel;
  settings.own = *own;
  settings.ownText = BuildVersion();
  settings.feedUrl = feed;
  settings.key = *key;
  return settings;
}

}  // namespace

void BeginSelfUpdate() {
  auto settings = Settings();
  if (!settings || running) return;
  ui::win32::Win32UpdateServices::RemoveLeftovers();
  running = std::make_unique<Running>(std::move(*settings));
  // The installer that started this client may still be ending: its file goes a bit later.
  running->services.After(15000, [] { ui::win32::Win32UpdateServices::RemoveLeftovers(); });
  running->flow.Start();
}

void SelfUpdateLoginPageCompleted() {
  if (running) running->flow.LoginPageCompleted();
}

void EndSelfUpdate() {
  running.reset();
}

}  // namespace shell
