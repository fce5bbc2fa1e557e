#pragma once
// The update flow's system part on Windows: WinINet on worker threads, BCrypt, a file of our
// own in %TEMP% held while it is checked and started, the standard message boxes and our
// progress dialog. Results come back through a hidden window's queue, on the UI thread. Each
// fetch's deadline is a timer of that window: a worker blocked in the network is given up on,
// never waited for, so neither the flow nor the client's end waits for a server.
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "update/ProgressWindow.h"
#include "update/UpdateServices.h"
// After the ui/ headers (platform/win32/Win32.h).
#include "platform/win32/HelperWindow.h"
#include "update/win32/UpdateTransfer.h"

namespace ui::win32 {

class Win32UpdateServices : public update::UpdateServices {
 public:
  Win32UpdateServices();
  ~Win32UpdateServices() override;

  void FetchFeed(const std::string& url,
                 std::function<void(std::optional<std::string>)> done) override;
  void After(unsigned milliseconds, std::function<void()> callback) override;
  update::Sha256Digest Sha256(const std::string& bytes) override;
  bool VerifySignature(const update::PublicKey& key, const update::Sha256Digest& digest,
                       const update::Signature& signature) override;
  void Download(const std::string& url, std::uint64_t expectedSize,
                std::function<void(std::uint64_t)> progress,
                std::function<void(update::DownloadResult)> done) override;
  void CancelDownload() override;
  bool Ask(const std::string& text) override;
  void Tell(const std::string& text) override;
  void ShowProgress(std::function<void()> cancel) override;
  void SetProgress(int percent) override;
  void CloseProgress() override;
  void EndClient() override;
  void Log(const std::string& line) override;

  // Installers of earlier updates are still in %TEMP% (they ran from there): removed at the
  // next start, except one still running.
  static void RemoveLeftovers();

 private:
  struct FeedFetch {
    std::shared_ptr<FeedTransfer> transfer;
    std::function<void(std::optional<std::string>)> done;
    UINT_PTR deadline = 0;
  };
  struct InstallerFetch {
    std::shared_ptr<DownloadTransfer> transfer;
    std::function<void(std::uint64_t)> progress;
    std::function<void(update::DownloadResult)> done;
    UINT_PTR deadline = 0;
  };

  // Runs f on the UI thread later, unless this object is gone by then.
  void Post(std::function<void()> f);
  std::optional<LRESULT> Handle(UINT msg, WPARAM wParam, LPARAM lParam);
  UINT_PTR StartTimer(unsigned milliseconds, std::function<void()> callback);
  void StopTimer(UINT_PTR id);
  void TransferNewsArrived(WPARAM id, TransferNews news);
  void FeedEnded(WPARAM id, std::optional<std::string> body);
  void DownloadEnded(update::DownloadResult result);
  HWND OwnerWindow() const;
  int Box(const std::string& text, UINT style) const;

  HelperWindow window_;
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
  std::map<UINT_PTR, std::function<void()>> timers_;
  UINT_PTR nextTimer_ = 1;
  WPARAM nextTransfer_ = 1;
  std::map<WPARAM, FeedFetch> feeds_;
  WPARAM downloadId_ = 0;
  InstallerFetch download_;
  update::ProgressWindow progress_;
};

}  // namespace ui::win32
