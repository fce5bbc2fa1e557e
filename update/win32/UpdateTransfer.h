#pragma once
// What the UI thread and an update fetch's worker thread share. The worker is never joined: a
// blocked WinINet call may hold it for as long as the server likes (neither a time-out nor a
// close ends every wait under Wine), so the UI thread gives up on it instead, at the deadline,
// at Cancel or at the client's end. Everything the worker touches after that lives here, held
// by both through shared_ptr: once abandoned, nothing it does reaches the UI or our file, and it
// never posts to a window that may be gone (the owner abandons before destroying its window).
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "platform/win32/Win32.h"

namespace ui::win32 {

// What a transfer posts to its window: message with wParam the transfer's id and lParam this.
enum class TransferNews : LPARAM { Progress = 1, Finished = 2 };

class Transfer {
 public:
  Transfer(HWND window, UINT message, WPARAM id) : window_(window), message_(message), id_(id) {}
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  virtual ~Transfer() = default;

  // UI thread: the worker's later results are dropped and what it was writing is removed.
  void Abandon();
  // Worker: between calls, to stop early. A stale answer is harmless: every result goes
  // through the lock and is dropped there.
  bool Abandoned();

 protected:
  // Under the lock: what Abandon clears up.
  virtual void Discard() {}
  // Under the lock, unless abandoned.
  void Notify(TransferNews news) { PostMessageW(window_, message_, id_, LPARAM(news)); }

  std::mutex mutex_;
  bool abandoned_ = false;

 private:
  const HWND window_;
  const UINT message_;
  const WPARAM id_;
};

// The feed: its body once the worker has it.
class FeedTransfer : public Transfer {
 public:
  using Transfer::Transfer;
  // Worker: the body, or nothing on any fault.
  void Finish(std::optional<std::string> body);
  // UI thread, after Finished.
  std::optional<std::string> TakeBody();

 private:
  std::optional<std::string> body_;
};

// The installer: written into a file of ours that this owns, so that an abandoned worker can
// neither keep it nor write into it once it is deleted.
class DownloadTransfer : public Transfer {
 public:
  enum class Outcome { Running, Done, Failed, WrongSize };
  DownloadTransfer(HWND window, UINT message, WPARAM id, std::wstring path, HANDLE file,
                   std::uint64_t expected);
  ~DownloadTransfer() override;

  std::uint64_t Expected() const { return expected_; }
  // Worker: appends to the file; false when abandoned or the write failed.
  bool Write(const char* data, DWORD size);
  // Worker: the file is closed; Done leaves it in place for the UI thread.
  void Finish(Outcome outcome);
  // UI thread: bytes written so far, and the next Progress may be posted.
  std::uint64_t TakeReceived();
  // UI thread, after Finished: the outcome and the file's path. Other than Done, the file is
  // already gone.
  Outcome TakeOutcome();
  const std::wstring& Path() const { return path_; }

 private:
  void Discard() override;
  void CloseFile();

  const std::wstring path_;
  HANDLE file_;
  const std::uint64_t expected_;
  std::uint64_t received_ = 0;
  bool progressPosted_ = false;
  Outcome outcome_ = Outcome::Running;
};

}  // namespace ui::win32
