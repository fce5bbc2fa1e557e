#include "update/win32/UpdateTransfer.h"

namespace ui::win32 {

void Transfer::Abandon() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (abandoned_) return;
  abandoned_ = true;
  Discard();
}

bool Transfer::Abandoned() {
  std::lock_guard<std::mutex> lock(mutex_);
  return abandoned_;
}

void FeedTransfer::Finish(std::optional<std::string> body) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (abandoned_) return;
  body_ = std::move(body);
  Notify(TransferNews::Finished);
}

std::optional<std::string> FeedTransfer::TakeBody() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::move(body_);
}

DownloadTransfer::DownloadTransfer(HWND window, UINT message, WPARAM id, std::wstring path,
                                   HANDLE file, std::uint64_t expected)
    : Transfer(window, message, id), path_(std::move(path)), file_(file), expected_(expected) {}

DownloadTransfer::~DownloadTransfer() {
  CloseFile();
}

void DownloadTransfer::CloseFile() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
}

bool DownloadTransfer::Write(const char* data, DWORD size) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (abandoned_) return false;
  DWORD written = 0;
  if (!WriteFile(file_, data, size, &written, nullptr) || written != size) return false;
  received_ += size;
  // One Progress in the window's queue at a time, however fast the bytes come.
  if (!progressPosted_) {
    progressPosted_ = true;
    Notify(TransferNews::Progress);
  }
  return true;
}

void DownloadTransfer::Finish(Outcome outcome) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (abandoned_) return;
  CloseFile();
  if (outcome != Outcome::Done) DeleteFileW(path_.c_str());
  outcome_ = outcome;
  Notify(TransferNews::Finished);
}

std::uint64_t DownloadTransfer::TakeReceived() {
  std::lock_guard<std::mutex> lock(mutex_);
  progressPosted_ = false;
  return received_;
}

DownloadTransfer::Outcome DownloadTransfer::TakeOutcome() {
  std::lock_guard<std::mutex> lock(mutex_);
  return outcome_;
}

void DownloadTransfer::Discard() {
  CloseFile();
  DeleteFileW(path_.c_str());
}

}  // namespace ui::win32
