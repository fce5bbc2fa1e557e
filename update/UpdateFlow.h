#pragma once
// When the client looks for an update, what it offers, what it refuses and what it says. Runs
// on the UI thread; the system's part is behind UpdateServices.
#include <string>

#include "update/UpdateServices.h"

namespace update {

struct UpdateSettings {
  int channel = 0;
  Version own;
  std::string ownText;
  std::string feedUrl;
  PublicKey key{};
};

// The player's texts.
extern const char kAskText[];           // with %1 the new version, %2 ours
extern const char kRefusedFeed[];       // a feed whose signature fails
extern const char kRefusedInstaller[];  // an installer failing size or SHA-256
extern const char kDownloadFailed[];
extern const char kInstallerNotStarted[];

// Milliseconds the prompt waits for the login page before it shows anyway.
inline constexpr unsigned kPromptDelay = 3000;

class UpdateFlow {
 public:
  UpdateFlow(UpdateServices& services, UpdateSettings settings);
  UpdateFlow(const UpdateFlow&) = delete;
  UpdateFlow& operator=(const UpdateFlow&) = delete;

  // The launcher is shown and its first navigation has begun.
  void Start();
  // The login page has completed: the prompt need not wait any longer.
  void LoginPageCompleted();

  enum class State { Idle, Fetching, Offer, Asked, Downloading, Installing, Done };
  State state() const { return state_; }

 private:
  void FeedArrived(std::optional<std::string> body);
  void PageReady();
  void MaybeAsk();
  void Downloaded(DownloadResult result);
  void Finish(const std::string& log);

  UpdateServices& services_;
  UpdateSettings settings_;
  State state_ = State::Idle;
  bool pageReady_ = false;
  Feed feed_;
  std::string installerUrl_;
  int shownPercent_ = -1;
  bool cancelAsked_ = false;
};

// The question with both versions filled in.
std::string AskText(const std::string& newer, const std::string& own);

}  // namespace update
