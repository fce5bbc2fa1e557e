#pragma once
// WinINet reads for the update, made on a worker thread: the small feed, and the installer
// into a file. Every wait is bounded; closing the session from another thread ends them.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/win32/Win32.h"

namespace ui::win32 {

// The session every update read goes through: no cache, no cookies, no dialogs, time-outs.
class InternetSession {
 public:
  InternetSession();
  InternetSession(const InternetSession&) = delete;
  InternetSession& operator=(const InternetSession&) = delete;
  ~InternetSession();
  HINTERNET Handle() const { return handle_; }
  // Ends every read in progress; they fail from then on.
  void Close();

 private:
  std::atomic<HINTERNET> handle_ = nullptr;
};

// The body of a 200 answer, at most limit bytes of it; nothing on any fault or once
// deadlineMs has passed.
std::optional<std::string> FetchBody(HINTERNET session, const std::wstring& url, std::size_t limit,
                                     std::uint32_t deadlineMs);

enum class DownloadOutcome { Done, Failed, WrongSize, Cancelled };
// Writes the body of a 200 answer to file; stops at the first byte over expected.
DownloadOutcome DownloadTo(HINTERNET session, const std::wstring& url, HANDLE file,
                           std::uint64_t expected, const std::atomic<bool>& cancel,
                           const std::function<void(std::uint64_t)>& progress);

}  // namespace ui::win32
