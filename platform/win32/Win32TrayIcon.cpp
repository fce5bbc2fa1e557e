/*
 * Shows one icon in the notification area and turns the shell's mouse callbacks into calls on a
 * TrayIconHost. While the icon is not added, the setters for picture and hint only store their
 * value; SetVisible adds it with what is stored, and later changes go out at once through Notify.
 * visible_ is what the caller wants, added_ whether the shell took the icon, so a refused add is
 * tried again by the next SetVisible(true).
 */
#include <algorithm>

#include "ui/platform/Platform.h"

#include "platform/win32/GdiObjects.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32TrayIcon.h"

namespace ui::win32 {

namespace {
constexpr UINT kIconMessage = WM_APP + 1;
constexpr UINT kIconId = 1;
}  // namespace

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

Win32TrayIcon::Win32TrayIcon(TrayIconHost& host)
    : host_(host),
      taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated")),
      window_([this](UINT msg, WPARAM wParam, LPARAM lParam) {
        return Message(msg, wParam, lParam);
      }) {}

Win32TrayIcon::~Win32TrayIcon() {
  if (added_) Notify(NIM_DELETE);
}

void Win32TrayIcon::SetIcon(const Pixels& icon) {
  icon_ = MakeIcon(icon);
  if (added_) Notify(NIM_MODIFY);
}

void Win32TrayIcon::SetHint(const String& hint) {
  hint_ = Widen(hint);
  if (added_) Notify(NIM_MODIFY);
}

void Win32TrayIcon::SetVisible(bool visible) {
  visible_ = visible;
  if (visible && !added_)
    added_ = Notify(NIM_ADD);
  else if (!visible && added_) {
    Notify(NIM_DELETE);
    added_ = false;
  }
}

bool Win32TrayIcon::Notify(DWORD action) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window_.Handle();
  data.uID = kIconId;
  if (action != NIM_DELETE) {
    data.uFlags = NIF_MESSAGE | NIF_TIP | (icon_.Get() ? NIF_ICON : 0);
    data.uCallbackMessage = kIconMessage;
    data.hIcon = icon_.Get();
    // The hint is cut to leave room for the terminator, which the zeroed structure supplies: with
    // 128 elements in szTip, a 200-character hint keeps 127.
    const std::size_t n = std::min(hint_.size(), std::size(data.szTip) - 1);
    std::copy_n(hint_.begin(), n, data.szTip);
  }
  return Shell_NotifyIconW(action, &data) != FALSE;
}

std::optional<LRESULT> Win32TrayIcon::Message(UINT msg, WPARAM, LPARAM lParam) {
  // RegisterWindowMessageW returns 0 on failure, which is also WM_NULL; the second test keeps a
  // WM_NULL from passing for a shell restart.
  if (msg == taskbarCreated_ && taskbarCreated_) {
    // The shell started again with an empty notification area.
    if (visible_) added_ = Notify(NIM_ADD);
    return 0;
  }
  if (msg != kIconMessage) return std::nullopt;
  // NIM_SETVERSION is not sent, so lParam carries the mouse message itself and no position.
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
    default:
      break;
  }
  return 0;
}

}  // namespace ui::win32
