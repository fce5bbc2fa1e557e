/*
 * Carries one update attempt from fetching the feed to starting the installer, with state_
 * recording how far it has come. The question needs a verified, newer feed and a ready page, which
 * may come in either order, so FeedArrived and PageReady both lead to MaybeAsk, which waits until
 * both are there. Callbacks that arrive in the wrong state are ignored. Every ending goes through
 * Finish, and Done is never left, so one object makes one attempt.
 */
#include "update/UpdateFlow.h"

#include <string_view>

namespace update {

const char kAskText[] =
    "发现新版本 %1（当前版本 %2）。现在更新吗？\n更新时客户端会关闭，安装完成后自动重新打开。";
const char kRefusedFeed[] =
    "收到的更新信息没有通过签名校验，本次不会更新。请稍后再试，或从官方网站下载客户端。";
const char kRefusedInstaller[] =
    "下载的更新文件没有通过校验，已经删除，没有安装。请稍后再试，或从官方网站下载客户端。";
const char kDownloadFailed[] = "更新下载失败，已经删除下载的文件。请检查网络后重新打开客户端再试。";
const char kInstallerNotStarted[] =
    "无法启动更新安装程序，已经删除下载的文件。请从官方网站下载客户端。";

std::string AskText(const std::string& newer, const std::string& own) {
  // Built by pieces: GCC 12 at -O3 misreads string::replace here as an overlapping copy.
  const std::string_view text = kAskText;
  // "%1" must stand before "%2" in the text, or the length of the middle piece, second - first -
  // 2, would wrap around.
  const std::size_t first = text.find("%1"), second = text.find("%2");
  std::string out(text.substr(0, first));
  out.append(newer).append(text.substr(first + 2, second - first - 2)).append(own);
  out.append(text.substr(second + 2));
  return out;
}

UpdateFlow::UpdateFlow(UpdateServices& services, UpdateSettings settings)
    : services_(services), settings_(std::move(settings)) {}

void UpdateFlow::Start() {
  if (state_ != State::Idle) return;
  state_ = State::Fetching;
  services_.Log("update: fetching " + settings_.feedUrl);
  // The callbacks hold this, so the flow must outlive whatever is still pending in services_.
  services_.FetchFeed(settings_.feedUrl,
                      [this](std::optional<std::string> body) { FeedArrived(std::move(body)); });
  services_.After(kPromptDelay, [this] { PageReady(); });
}

void UpdateFlow::LoginPageCompleted() {
  PageReady();
}

void UpdateFlow::PageReady() {
  // Reached from both the timer and the login page; only the first call counts.
  if (pageReady_) return;
  pageReady_ = true;
  MaybeAsk();
}

void UpdateFlow::Finish(const std::string& log) {
  services_.Log("update: " + log);
  state_ = State::Done;
}

void UpdateFlow::FeedArrived(std::optional<std::string> body) {
  if (state_ != State::Fetching) return;
  // Where the player did not ask, faults of the network or of the server stay silent.
  if (!body) return Finish("no feed (network fault or time-out)");
  FeedParse parse = ParseFeed(*body);
  if (!parse.feed) return Finish("not a feed: " + parse.error);
  feed_ = std::move(*parse.feed);
  // Trusted by its signature only: nothing of the feed counts before this.
  if (!services_.VerifySignature(settings_.key, services_.Sha256(feed_.signedPart),
                                 feed_.signature)) {
    // Done is set before the modal message, so a callback that runs while the box is open finds
    // nothing left to do.
    Finish("feed signature does not verify");
    services_.Tell(kRefusedFeed);
    return;
  }
  if (feed_.channel != settings_.channel)
    return Finish("feed is for channel " + std::to_string(feed_.channel));
  // An equal or older version stops here even with a valid signature, so the client never moves
  // backwards.
  if (CompareVersions(feed_.version, settings_.own) <= 0)
    return Finish("feed names " + feed_.versionText + ", not newer than " + settings_.ownText);
  const auto url = InstallerUrl(settings_.feedUrl, feed_.file);
  if (!url) return Finish("feed address has no folder for the installer");
  installerUrl_ = *url;
  state_ = State::Offer;
  MaybeAsk();
}

void UpdateFlow::MaybeAsk() {
  if (state_ != State::Offer || !pageReady_) return;
  state_ = State::Asked;
  if (!services_.Ask(AskText(feed_.versionText, settings_.ownText)))
    return Finish("the player declined " + feed_.versionText);
  state_ = State::Downloading;
  shownPercent_ = -1;
  cancelAsked_ = false;
  services_.ShowProgress([this] {
    if (state_ != State::Downloading || cancelAsked_) return;
    cancelAsked_ = true;
    // The state stays Downloading: the dialog closes and the flow ends only when Downloaded gets
    // the result.
    services_.CancelDownload();
  });
  services_.SetProgress(0);
  services_.Download(
      installerUrl_, feed_.size,
      [this](std::uint64_t received) {
        // ParseFeed admits sizes from 1 to 536870912, so there is no division by zero and the
        // product fits 64 bits. With size 1000, 10 to 19 bytes all give 1, and the dialog is set
        // once for them.
        const int percent = int(received * 100 / feed_.size);
        if (percent != shownPercent_) services_.SetProgress(shownPercent_ = percent);
      },
      [this](DownloadResult result) { Downloaded(std::move(result)); });
}

void UpdateFlow::Downloaded(DownloadResult result) {
  if (state_ != State::Downloading) return;
  services_.CloseProgress();
  switch (result.outcome) {
    case DownloadResult::Outcome::Cancelled:
      return Finish("download cancelled by the player");
    case DownloadResult::Outcome::Failed:
      Finish("download failed");
      services_.Tell(kDownloadFailed);
      return;
    case DownloadResult::Outcome::WrongSize:
      Finish("installer is not the size the feed names");
      services_.Tell(kRefusedInstaller);
      return;
    case DownloadResult::Outcome::Done:
      break;
  }
  // Done must come with a file, as it is used without a null test. result owns it until this
  // function ends, so it stays held from the check through Run.
  HeldFile& file = *result.file;
  // Both expected values come from the signed part of the feed, which ties the file to the
  // signature. The digest is computed only when the size matches.
  if (file.Size() != feed_.size || file.Digest() != feed_.sha256) {
    result.file->Remove();
    Finish("installer fails its size or SHA-256 check");
    services_.Tell(kRefusedInstaller);
    return;
  }
  state_ = State::Installing;
  if (!file.Run("/S /RELAUNCH")) {
    file.Remove();
    Finish("installer could not be started");
    services_.Tell(kInstallerNotStarted);
    return;
  }
  Finish("installer of " + feed_.versionText + " started; the client ends");
  services_.EndClient();
}

}  // namespace update
