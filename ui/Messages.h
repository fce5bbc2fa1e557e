#pragma once
// Message records and the Win32 message, hit-test and key numbers every backend speaks.
#include <cstdint>

namespace ui {

using NativeHandle = void*;  // HWND on Win32, GtkWidget* on GTK, an id on headless

struct TMessage {
  std::uint32_t Msg = 0;
  std::uintptr_t WParam = 0;
  std::intptr_t LParam = 0;
  std::intptr_t Result = 0;
};

// A queued message as the application's message hook sees it.
struct TMsg {
  NativeHandle hwnd = nullptr;
  std::uint32_t message = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
  std::uint32_t time = 0;
  int ptX = 0;
  int ptY = 0;
};

constexpr std::intptr_t MakeLParam(int lo, int hi) {
  return std::intptr_t(std::uint32_t(std::uint16_t(lo)) | (std::uint32_t(std::uint16_t(hi)) << 16));
}
constexpr int LoSigned(std::intptr_t lp) {
  return std::int16_t(std::uint16_t(lp & 0xFFFF));
}
constexpr int HiSigned(std::intptr_t lp) {
  return std::int16_t(std::uint16_t((lp >> 16) & 0xFFFF));
}

enum : std::uint32_t {
  WM_MOVE = 0x0003,
  WM_SIZE = 0x0005,
  WM_SETFOCUS = 0x0007,
  WM_KILLFOCUS = 0x0008,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_CONTEXTMENU = 0x007B,
  WM_NCHITTEST = 0x0084,
  WM_NCRBUTTONDOWN = 0x00A4,
  WM_NCRBUTTONDBLCLK = 0x00A6,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_SYSKEYDOWN = 0x0104,
  WM_COMMAND = 0x0111,
  WM_SYSCOMMAND = 0x0112,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_RBUTTONDBLCLK = 0x0206,
  WM_MBUTTONDOWN = 0x0207,
  WM_MBUTTONUP = 0x0208,
  WM_MOUSEWHEEL = 0x020A,
  WM_MOUSELEAVE = 0x02A3,
  // The user's move or resize of a window has ended (a backend without one sends it once the
  // window's bounds have stayed still for a moment).
  WM_EXITSIZEMOVE = 0x0232,
};

// The state bits of a key message's lParam, above its repeat count (bits 0-15) and scan code
// (bits 16-23).
enum : std::uint32_t {
  kKeyContextAlt = 1u << 29,       // Alt is held
  kKeyPreviousState = 1u << 30,    // the key was down before: an auto-repeat, or any key-up
  kKeyTransitionState = 1u << 31,  // the key is being released: set on key-ups only
};
// A key-down that repeats because the key is held.
constexpr bool KeyRepeated(std::intptr_t lParam) {
  return (std::uint32_t(lParam) & kKeyPreviousState) != 0;
}
// A key-up, whatever the message number says.
constexpr bool KeyReleased(std::intptr_t lParam) {
  return (std::uint32_t(lParam) & kKeyTransitionState) != 0;
}

// Notification codes carried in the high word of WM_COMMAND's wParam.
enum : std::uint32_t { BN_CLICKED = 0, EN_CHANGE = 0x0300, LBN_SELCHANGE = 1 };

enum : std::uint32_t { SC_MOVE = 0xF010, SC_SIZE = 0xF000, SC_MINIMIZE = 0xF020 };

enum : std::uintptr_t {
  MK_LBUTTON = 1,
  MK_RBUTTON = 2,
  MK_SHIFT = 4,
  MK_CONTROL = 8,
  MK_MBUTTON = 16
};

enum : int {
  HTTRANSPARENT = -1,
  HTNOWHERE = 0,
  HTCLIENT = 1,
  HTCAPTION = 2,
  HTLEFT = 10,
  HTRIGHT = 11,
  HTTOP = 12,
  HTTOPLEFT = 13,
  HTTOPRIGHT = 14,
  HTBOTTOM = 15,
  HTBOTTOMLEFT = 16,
  HTBOTTOMRIGHT = 17,
};

enum : int {
  VK_BACK = 8,
  VK_TAB = 9,
  VK_RETURN = 13,
  VK_SHIFT = 16,
  VK_CONTROL = 17,
  VK_MENU = 18,
  VK_ESCAPE = 27,
  VK_SPACE = 32,
  VK_LEFT = 37,
  VK_UP = 38,
  VK_RIGHT = 39,
  VK_DOWN = 40,
  VK_F2 = 113,
  VK_F5 = 116,
  VK_F7 = 118,
  VK_F9 = 120,
};

// Modifiers of a key taken from the whole desktop (RegisterHotKey's numbers).
enum : std::uint32_t {
  MOD_ALT = 1,
  MOD_CONTROL = 2,
  MOD_SHIFT = 4,
};

}  // namespace ui
