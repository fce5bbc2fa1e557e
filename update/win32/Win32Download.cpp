#include "update/win32/Win32Download.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/win32/OwnedHandle.h"

namespace ui::win32 {

namespace {

// They bound the calls of a thread that has been given up on, where the system honours them;
// the fetch's own deadline is the UI thread's.
constexpr DWORD kConnectTimeout = 10000;
constexpr DWORD kReadTimeout = 15000;

// A session or request, closed by the thread that used it.
OwnedHandle Internet(HINTERNET handle) {
  return OwnedHandle(handle, nullptr, InternetCloseHandle);
}

// No cache, no cookies, no dialogs.
HINTERNET OpenSession() {
  HINTERNET h = InternetOpenW(L"Talvor", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (h) {
    DWORD connect = kConnectTimeout, read = kReadTimeout;
    InternetSetOptionW(h, INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof connect);
    InternetSetOptionW(h, INTERNET_OPTION_SEND_TIMEOUT, &read, sizeof read);
    InternetSetOptionW(h, INTERNET_OPTION_RECEIVE_TIMEOUT, &read, sizeof read);
  }
  return h;
}

HINTERNET OpenUrl(HINTERNET session, const std::wstring& url) {
  if (!session) return nullptr;
  const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                      INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_COOKIES |
                      INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_AUTH;
  return InternetOpenUrlW(session, url.c_str(), nullptr, 0, flags, 0);
}

bool StatusOk(HINTERNET request) {
  DWORD status = 0, length = sizeof status;
  return HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length,
                        nullptr) &&
         status == 200;
}

// What has arrived, at most room bytes; got 0 at the end of the body.
bool ReadSome(HINTERNET request, char* buffer, DWORD room, DWORD& got) {
  got = 0;
  DWORD available = 0;
  if (!InternetQueryDataAvailable(request, &available, 0, 0)) return false;
  if (available == 0) return true;
  return InternetReadFile(request, buffer, std::min(available, room), &got);
}

// Runs work on a thread of its own, left to end by itself; when none can be made, fail() at once.
template <class Work, class Fail>
void Detached(Work work, Fail fail) {
  try {
    std::thread(std::move(work)).detach();
  } catch (const std::system_error&) {
    fail();
  }
}

}  // namespace

void StartFeedFetch(std::shared_ptr<FeedTransfer> transfer, std::wstring url, std::size_t limit) {
  Detached(
      [transfer, url = std::move(url), limit] {
        const OwnedHandle session = Internet(OpenSession());
        const OwnedHandle request = Internet(OpenUrl(session.get(), url));
        if (!request || !StatusOk(request.get())) return transfer->Finish({});
        std::string body;
        char buffer[4096];
        while (body.size() < limit) {
          if (transfer->Abandoned()) return;
          DWORD got = 0;
          if (!ReadSome(request.get(), buffer, DWORD(std::min(sizeof buffer, limit - body.size())),
                        got))
            return transfer->Finish({});
          if (got == 0) break;
          body.append(buffer, got);
        }
        transfer->Finish(std::move(body));
      },
      [transfer] { transfer->Finish({}); });
}

void StartDownload(std::shared_ptr<DownloadTransfer> transfer, std::wstring url) {
  using Outcome = DownloadTransfer::Outcome;
  Detached(
      [transfer, url = std::move(url)] {
        const OwnedHandle session = Internet(OpenSession());
        const OwnedHandle request = Internet(OpenUrl(session.get(), url));
        if (!request || !StatusOk(request.get())) return transfer->Finish(Outcome::Failed);
        std::vector<char> buffer(64 * 1024);
        std::uint64_t received = 0;
        while (true) {
          if (transfer->Abandoned()) return;
          DWORD got = 0;
          if (!ReadSome(request.get(), buffer.data(), DWORD(buffer.size()), got))
            return transfer->Finish(Outcome::Failed);
          if (got == 0) break;
          received += got;
          if (received > transfer->Expected()) return transfer->Finish(Outcome::WrongSize);
          if (!transfer->Write(buffer.data(), got)) return transfer->Finish(Outcome::Failed);
        }
        transfer->Finish(received == transfer->Expected() ? Outcome::Done : Outcome::WrongSize);
      },
      [transfer] { transfer->Finish(Outcome::Failed); });
}

}  // namespace ui::win32
