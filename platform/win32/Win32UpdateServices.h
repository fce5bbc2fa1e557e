#pragma once
// The update flow's system part on Windows: WinINet on worker threads, BCrypt, a file of our
// own in %TEMP% held while it is checked and started, the standard message boxes and our
// progress dialog. Results come back through a hidden window's queue, on the UI thread.
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "update/ProgressWindow.h"
#include "update/UpdateServices.h"
// After the ui/ headers (platform/win32/Win32.h).
#include "platform/win32/HelperWindow.h"
#include "platform/win32/Win32Download.h"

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
  // From any thread: runs f on the UI thread later, unless this object is gone by then.
  void Post(std::function<void()> f);
  std::optional<LRESULT> Handle(UINT msg, WPARAM wParam, LPARAM lParam);
  HWND OwnerWindow() const;
  int Box(const std::string& text, UINT style) const;

  HelperWindow window_;
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
  std::map<UINT_PTR, std::function<void()>> timers_;
  UINT_PTR nextTimer_ = 1;
  InternetSession feedSession_;
  std::unique_ptr<InternetSession> downloadSession_;
  std::atomic<bool> cancel_{false};
  std::vector<std::thread> workers_;
  update::ProgressWindow progress_;
};

}  // namespace ui::win32
