#include "platform/win32/Win32Download.h"

#include <vector>

namespace ui::win32 {

namespace {

constexpr DWORD kConnectTimeout = 10000;
constexpr DWORD kReadTimeout = 15000;

struct Request {
  HINTERNET handle = nullptr;
  Request(HINTERNET session, const std::wstring& url) {
    if (!session) return;
    const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                        INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_COOKIES |
                        INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_AUTH;
    handle = InternetOpenUrlW(session, url.c_str(), nullptr, 0, flags, 0);
  }
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;
  ~Request() {
    if (handle) InternetCloseHandle(handle);
  }
  bool Ok() const {
    if (!handle) return false;
    DWORD status = 0, length = sizeof status;
    return HttpQueryInfoW(handle, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length,
                          nullptr) &&
           status == 200;
  }
};

}  // namespace

InternetSession::InternetSession() {
  HINTERNET h = InternetOpenW(L"Talvor", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (h) {
    DWORD connect = kConnectTimeout, read = kReadTimeout;
    InternetSetOptionW(h, INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof connect);
    InternetSetOptionW(h, INTERNET_OPTION_SEND_TIMEOUT, &read, sizeof read);
    InternetSetOptionW(h, INTERNET_OPTION_RECEIVE_TIMEOUT, &read, sizeof read);
  }
  handle_ = h;
}

InternetSession::~InternetSession() {
  Close();
}

void InternetSession::Close() {
  if (HINTERNET h = handle_.exchange(nullptr)) InternetCloseHandle(h);
}

std::optional<std::string> FetchBody(HINTERNET session, const std::wstring& url, std::size_t limit,
                                     std::uint32_t deadlineMs) {
  const ULONGLONG start = GetTickCount64();
  Request request(session, url);
  if (!request.Ok()) return {};
  std::string body;
  char buffer[1024];
  while (body.size() < limit) {
    if (GetTickCount64() - start > deadlineMs) return {};
    DWORD got = 0;
    const DWORD want = DWORD(std::min(sizeof buffer, limit - body.size()));
    if (!InternetReadFile(request.handle, buffer, want, &got)) return {};
    if (got == 0) break;
    body.append(buffer, got);
  }
  return body;
}

DownloadOutcome DownloadTo(HINTERNET session, const std::wstring& url, HANDLE file,
                           std::uint64_t expected, const std::atomic<bool>& cancel,
                           const std::function<void(std::uint64_t)>& progress) {
  Request request(session, url);
  if (cancel) return DownloadOutcome::Cancelled;
  if (!request.Ok()) return DownloadOutcome::Failed;
  std::vector<char> buffer(64 * 1024);
  std::uint64_t received = 0;
  while (true) {
    if (cancel) return DownloadOutcome::Cancelled;
    DWORD got = 0;
    if (!InternetReadFile(request.handle, buffer.data(), DWORD(buffer.size()), &got))
      return cancel ? DownloadOutcome::Cancelled : DownloadOutcome::Failed;
    if (got == 0) break;
    received += got;
    if (received > expected) return DownloadOutcome::WrongSize;
    DWORD written = 0;
    if (!WriteFile(file, buffer.data(), got, &written, nullptr) || written != got)
      return DownloadOutcome::Failed;
    progress(received);
  }
  return received == expected ? DownloadOutcome::Done : DownloadOutcome::WrongSize;
}

}  // namespace ui::win32
