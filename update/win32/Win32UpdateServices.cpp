#include "update/win32/Win32UpdateServices.h"

#include "ui/Application.h"
#include "ui/System.h"
// After the ui/ headers.
#include "platform/win32/WideText.h"
#include "update/FetchDeadline.h"
#include "update/win32/Win32Crypto.h"
#include "update/win32/Win32Download.h"

namespace ui::win32 {

namespace {

constexpr UINT kQueued = WM_APP + 19;
constexpr UINT kTransfer = WM_APP + 20;
constexpr wchar_t kPrefix[] = L"TalvorUpdate-";

std::wstring TempFolder() {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
  return n > 0 && n <= MAX_PATH ? std::wstring(buffer, n) : std::wstring();
}

// The downloaded installer, open for reading with writers and deleters shut out, so what is
// checked is what runs.
class HeldInstaller : public update::HeldFile {
 public:
  HeldInstaller(std::wstring path, HANDLE handle) : path_(std::move(path)), handle_(handle) {}
  HeldInstaller(const HeldInstaller&) = delete;
  HeldInstaller& operator=(const HeldInstaller&) = delete;
  ~HeldInstaller() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }

  std::uint64_t Size() override {
    LARGE_INTEGER size{};
    return GetFileSizeEx(handle_, &size) ? std::uint64_t(size.QuadPart) : 0;
  }
  update::Sha256Digest Digest() override {
    Sha256Hasher hasher;
    LARGE_INTEGER zero{};
    if (!SetFilePointerEx(handle_, zero, nullptr, FILE_BEGIN)) return {};
    std::vector<char> buffer(64 * 1024);
    DWORD got = 0;
    while (ReadFile(handle_, buffer.data(), DWORD(buffer.size()), &got, nullptr) && got > 0)
      hasher.Add(buffer.data(), got);
    return hasher.Finish();
  }
  bool Run(const std::string& arguments) override {
    std::wstring command = L"\"" + path_ + L"\" " + Widen(arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Started by its full path, never looked up: the name is ours and the folder the user's.
    if (!CreateProcessW(path_.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
      return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
  }
  void Remove() override {
    CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    DeleteFileW(path_.c_str());
  }

 private:
  std::wstring path_;
  HANDLE handle_;
};

}  // namespace

Win32UpdateServices::Win32UpdateServices()
    : window_([this](UINT m, WPARAM w, LPARAM l) { return Handle(m, w, l); }) {}

Win32UpdateServices::~Win32UpdateServices() {
  // No join: whatever a worker still waits for, the client ends now.
  for (auto& feed : feeds_) feed.second.transfer->Abandon();
  if (download_.transfer) download_.transfer->Abandon();
  for (const auto& timer : timers_) KillTimer(window_.Handle(), timer.first);
  progress_.Close();
}

void Win32UpdateServices::Post(std::function<void()> f) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(f));
  }
  PostMessageW(window_.Handle(), kQueued, 0, 0);
}

std::optional<LRESULT> Win32UpdateServices::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kQueued) {
    std::function<void()> f;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (queue_.empty()) return 0;
      f = std::move(queue_.front());
      queue_.pop_front();
    }
    f();
    return 0;
  }
  if (msg == kTransfer) {
    TransferNewsArrived(wParam, TransferNews(lParam));
    return 0;
  }
  if (msg == WM_TIMER) {
    KillTimer(window_.Handle(), wParam);
    auto it = timers_.find(wParam);
    if (it == timers_.end()) return 0;
    std::function<void()> f = std::move(it->second);
    timers_.erase(it);
    f();
    return 0;
  }
  return {};
}

UINT_PTR Win32UpdateServices::StartTimer(unsigned milliseconds, std::function<void()> callback) {
  const UINT_PTR id = nextTimer_++;
  timers_[id] = std::move(callback);
  SetTimer(window_.Handle(), id, milliseconds, nullptr);
  return id;
}

void Win32UpdateServices::StopTimer(UINT_PTR id) {
  KillTimer(window_.Handle(), id);
  timers_.erase(id);
}

void Win32UpdateServices::TransferNewsArrived(WPARAM id, TransferNews news) {
  // News of a transfer already given up on (deadline, Cancel) is dropped.
  if (auto it = feeds_.find(id); it != feeds_.end()) {
    if (news == TransferNews::Finished) FeedEnded(id, it->second.transfer->TakeBody());
    return;
  }
  if (id != downloadId_ || !download_.transfer) return;
  if (news == TransferNews::Progress) {
    download_.progress(download_.transfer->TakeReceived());
    return;
  }
  using Outcome = DownloadTransfer::Outcome;
  update::DownloadResult result;
  switch (download_.transfer->TakeOutcome()) {
    case Outcome::Done: {
      const std::wstring& path = download_.transfer->Path();
      HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
      if (held != INVALID_HANDLE_VALUE) {
        result.outcome = update::DownloadResult::Outcome::Done;
        result.file = std::make_unique<HeldInstaller>(path, held);
      } else {
        DeleteFileW(path.c_str());
      }
      break;
    }
    case Outcome::WrongSize:
      result.outcome = update::DownloadResult::Outcome::WrongSize;
      break;
    case Outcome::Failed:
    case Outcome::Running:
      break;
  }
  DownloadEnded(std::move(result));
}

void Win32UpdateServices::FeedEnded(WPARAM id, std::optional<std::string> body) {
  auto it = feeds_.find(id);
  if (it == feeds_.end()) return;
  FeedFetch feed = std::move(it->second);
  feeds_.erase(it);
  StopTimer(feed.deadline);
  feed.done(std::move(body));
}

void Win32UpdateServices::DownloadEnded(update::DownloadResult result) {
  InstallerFetch download = std::move(download_);
  download_ = {};
  downloadId_ = 0;
  StopTimer(download.deadline);
  download.done(std::move(result));
}

void Win32UpdateServices::FetchFeed(const std::string& url,
                                    std::function<void(std::optional<std::string>)> done) {
  const WPARAM id = nextTransfer_++;
  FeedFetch& feed = feeds_[id];
  feed.transfer = std::make_shared<FeedTransfer>(window_.Handle(), kTransfer, id);
  feed.done = std::move(done);
  feed.deadline = StartTimer(update::kFeedDeadlineMs, [this, id] {
    auto it = feeds_.find(id);
    if (it == feeds_.end()) return;
    Log("update: the feed did not arrive in time");
    it->second.transfer->Abandon();
    FeedEnded(id, {});
  });
  StartFeedFetch(feed.transfer, Widen(url), update::kMaxFeedBytes + 1);
}

void Win32UpdateServices::After(unsigned milliseconds, std::function<void()> callback) {
  StartTimer(milliseconds, std::move(callback));
}

update::Sha256Digest Win32UpdateServices::Sha256(const std::string& bytes) {
  return Sha256Of(bytes);
}

bool Win32UpdateServices::VerifySignature(const update::PublicKey& key,
                                          const update::Sha256Digest& digest,
                                          const update::Signature& signature) {
  return VerifyP256(key, digest, signature);
}

void Win32UpdateServices::Download(const std::string& url, std::uint64_t expectedSize,
                                   std::function<void(std::uint64_t)> progress,
                                   std::function<void(update::DownloadResult)> done) {
  // One download at a time: an earlier one still running is given up on.
  if (download_.transfer) {
    download_.transfer->Abandon();
    StopTimer(download_.deadline);
    download_ = {};
  }
  const std::wstring folder = TempFolder();
  const std::wstring path = folder + kPrefix + RandomHex(8) + L".exe";
  // A fresh name, created new and shared with nobody while it is written.
  HANDLE file = folder.empty() ? INVALID_HANDLE_VALUE
                               : CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    Log("update: cannot create a file in the temporary folder");
    Post([done = std::move(done)]() mutable { done({}); });
    return;
  }
  downloadId_ = nextTransfer_++;
  download_.transfer = std::make_shared<DownloadTransfer>(window_.Handle(), kTransfer, downloadId_,
                                                          path, file, expectedSize);
  download_.progress = std::move(progress);
  download_.done = std::move(done);
  download_.deadline = StartTimer(update::DownloadDeadlineMs(expectedSize), [this] {
    if (!download_.transfer) return;
    Log("update: the installer did not arrive in time");
    download_.transfer->Abandon();
    DownloadEnded({});
  });
  StartDownload(download_.transfer, Widen(url));
}

void Win32UpdateServices::CancelDownload() {
  if (!download_.transfer) return;
  // The file goes now; the worker may still be waiting for the server and is left to it.
  download_.transfer->Abandon();
  StopTimer(download_.deadline);
  download_.deadline = 0;
  // Its news already queued (even Done: the file is gone) is dropped from now on.
  downloadId_ = 0;
  auto transfer = download_.transfer;
  // Done comes later, never from inside this call.
  Post([this, transfer] {
    if (download_.transfer != transfer) return;
    update::DownloadResult result;
    result.outcome = update::DownloadResult::Outcome::Cancelled;
    DownloadEnded(std::move(result));
  });
}

HWND Win32UpdateServices::OwnerWindow() const {
  const TForm* dialog = progress_.Dialog();
  if (!dialog && Application) dialog = Application->MainForm();
  return dialog && dialog->HandleAllocated() ? static_cast<HWND>(dialog->Handle()) : nullptr;
}

// The standard box over our window, titled as the launcher.
int Win32UpdateServices::Box(const std::string& text, UINT style) const {
  TForm* main = Application ? Application->MainForm() : nullptr;
  const std::wstring title = Widen(main ? main->Caption() : String("Talvor"));
  return MessageBoxW(OwnerWindow(), Widen(text).c_str(), title.c_str(), style);
}

bool Win32UpdateServices::Ask(const std::string& text) {
  return Box(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void Win32UpdateServices::Tell(const std::string& text) {
  Box(text, MB_OK | MB_ICONWARNING);
}

void Win32UpdateServices::ShowProgress(std::function<void()> cancel) {
  progress_.Show(std::move(cancel));
}

void Win32UpdateServices::SetProgress(int percent) {
  progress_.SetPercent(percent);
}

void Win32UpdateServices::CloseProgress() {
  progress_.Close();
}

void Win32UpdateServices::EndClient() {
  // The launcher's own way out, as its close button takes.
  if (TForm* main = Application->MainForm()) main->Perform(WM_CLOSE, 0, 0);
}

void Win32UpdateServices::Log(const std::string& line) {
  DebugTrace(line);
}

void Win32UpdateServices::RemoveLeftovers() {
  const std::wstring folder = TempFolder();
  if (folder.empty()) return;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + kPrefix + L"*.exe").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      DeleteFileW((folder + found.cFileName).c_str());
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

}  // namespace ui::win32
