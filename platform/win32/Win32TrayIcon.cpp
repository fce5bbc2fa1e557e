// Balloon messages come in the callback message's lParam as the mouse ones do (the icon keeps
// the shell's first message version; NOTIFYICON_VERSION_4 would change the mouse messages).
// A balloon replaced by the next one may still report its hide or time-out after the next was
// asked for: after a balloon the shell said it showed is replaced or withdrawn, one end
// reported before the next one shows is the earlier's. (Wine's shell reports nothing of balloons:
// there the icon added for one stays until the next notice, a withdrawal or the window's next
// hiding.)
#include <algorithm>

#include "ui/platform/Platform.h"

#include "platform/win32/GdiObjects.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32TrayIcon.h"

namespace ui::win32 {

namespace {
constexpr UINT kIconMessage = WM_APP + 1;
constexpr UINT kIconId = 1;

// Copies text into one of the shell's fixed fields, cut with "…" where it does not fit and
// never between the halves of a surrogate pair.
template <std::size_t N>
void CopyCut(const std::wstring& text, wchar_t (&field)[N]) {
  std::size_t n = text.size();
  const bool cut = n > N - 1;
  if (cut) {
    n = N - 2;
    if (IS_HIGH_SURROGATE(text[n - 1])) --n;
  }
  std::copy_n(text.begin(), n, field);
  if (cut) field[n++] = L'\u2026';
  field[n] = 0;
}

}  // namespace

bool NotificationAreaPresent() {
  return FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr;
}

IconHandle MakeIcon(const Pixels& pixels) {
  if (pixels.width <= 0 || pixels.height <= 0) return IconHandle();
  DibSection color = MakeDib(pixels, {0, 0, pixels.width, pixels.height}, false);
  // An all-zero mask: the colour bitmap's alpha decides what shows.
  Bitmap mask(CreateBitmap(pixels.width, pixels.height, 1, 1, nullptr));
  if (!color.bitmap || !mask) return IconHandle();
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = color.bitmap.Get();
  info.hbmMask = mask.Get();
  // The icon has copies of both bitmaps.
  return IconHandle(CreateIconIndirect(&info));
}

Win32TrayIcon::Win32TrayIcon(TrayIconHost& host, ShellCall shell)
    : host_(host),
      shell_(shell ? std::move(shell) : ShellCall(Shell_NotifyIconW)),
      taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated")),
      window_([this](UINT msg, WPARAM wParam, LPARAM lParam) {
        return Message(msg, wParam, lParam);
      }) {}

Win32TrayIcon::~Win32TrayIcon() {
  if (added_) Send(NIM_DELETE);
}

void Win32TrayIcon::SetIcon(const Pixels& icon) {
  icon_ = MakeIcon(icon);
  if (added_) Send(NIM_MODIFY);
}

void Win32TrayIcon::SetHint(const String& hint) {
  hint_ = Widen(hint);
  if (added_) Send(NIM_MODIFY);
}

void Win32TrayIcon::SetVisible(bool visible) {
  visible_ = visible;
  // Hidden while a balloon shows, the icon stays until the balloon goes.
  Present(visible_ || balloonId_ != 0);
}

void Win32TrayIcon::Present(bool wanted) {
  if (wanted && !added_)
    added_ = Send(NIM_ADD);
  else if (!wanted && added_) {
    Send(NIM_DELETE);
    added_ = false;
  }
}

bool Win32TrayIcon::Notify(const DesktopNotice& notice, int replaces) {
  if (notice.id == 0 || !NotificationAreaPresent()) return false;
  Present(true);
  // A balloon needs text: a title alone goes with a blank line under it.
  Balloon balloon{Widen(notice.title), Widen(notice.body)};
  if (balloon.text.empty()) balloon.text = L" ";
  if (!added_ || !Send(NIM_MODIFY, &balloon)) {
    Present(visible_ || balloonId_ != 0);
    return false;
  }
  const int earlier = std::exchange(balloonId_, notice.id);
  staleEnd_ = staleEnd_ || (earlier != 0 && balloonShown_);
  balloonShown_ = false;
  // The shell shows one balloon of ours at a time: the earlier one is gone.
  if (earlier != 0 && earlier != notice.id && earlier != replaces) host_.TrayNoticeClosed(earlier);
  return true;
}

void Win32TrayIcon::Withdraw(int id) {
  if (id == 0 || id != balloonId_) return;
  balloonId_ = 0;
  // Taken away once shown, it may still report its end.
  staleEnd_ = std::exchange(balloonShown_, false);
  // An empty text takes the balloon away.
  const Balloon none;
  if (added_) Send(NIM_MODIFY, &none);
  Present(visible_);
}

void Win32TrayIcon::BalloonEnded(bool clicked) {
  const int id = std::exchange(balloonId_, 0);
  balloonShown_ = staleEnd_ = false;
  if (id == 0) return;
  Present(visible_);
  if (clicked)
    host_.TrayNoticeClicked(id);
  else
    host_.TrayNoticeClosed(id);
}

bool Win32TrayIcon::Send(DWORD action, const Balloon* balloon) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window_.Handle();
  data.uID = kIconId;
  if (action != NIM_DELETE) {
    data.uFlags = NIF_MESSAGE | NIF_TIP | (icon_.Get() ? NIF_ICON : 0);
    data.uCallbackMessage = kIconMessage;
    data.hIcon = icon_.Get();
    const std::size_t n = std::min(hint_.size(), std::size(data.szTip) - 1);
    std::copy_n(hint_.begin(), n, data.szTip);
  }
  if (balloon) {
    data.uFlags |= NIF_INFO;
    CopyCut(balloon->title, data.szInfoTitle);
    CopyCut(balloon->text, data.szInfo);
    // The client's own icon where it has one; no sound of its own, and nothing while the
    // player asked for quiet (presentation, full screen, quiet hours).
    data.dwInfoFlags = (icon_.Get() ? NIIF_USER : NIIF_INFO) | NIIF_RESPECT_QUIET_TIME;
    data.hBalloonIcon = icon_.Get();
  }
  return shell_(action, &data) != FALSE;
}

std::optional<LRESULT> Win32TrayIcon::Message(UINT msg, WPARAM, LPARAM lParam) {
  if (msg == taskbarCreated_ && taskbarCreated_) {
    // The shell started again with an empty notification area, and no balloon of ours.
    added_ = false;
    const int lost = std::exchange(balloonId_, 0);
    if (visible_) added_ = Send(NIM_ADD);
    if (lost) host_.TrayNoticeClosed(lost);
    return 0;
  }
  if (msg != kIconMessage) return std::nullopt;
  switch (LOWORD(lParam)) {
    case WM_LBUTTONUP:
      host_.TrayClick();
      break;
    case WM_LBUTTONDBLCLK:
      host_.TrayDblClick();
      break;
    case WM_RBUTTONUP: {
      POINT pt{};
      GetCursorPos(&pt);
      host_.TrayContextMenu({pt.x, pt.y});
      break;
    }
    case NIN_BALLOONSHOW:
      balloonShown_ = balloonId_ != 0;
      staleEnd_ = false;
      break;
    case NIN_BALLOONHIDE:
    case NIN_BALLOONTIMEOUT:
      if (std::exchange(staleEnd_, false)) break;
      BalloonEnded(false);
      break;
    case NIN_BALLOONUSERCLICK:
      BalloonEnded(true);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace ui::win32
