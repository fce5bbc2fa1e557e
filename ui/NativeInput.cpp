// The Win32 vocabulary the window classes and the application's hook speak, built once from
// what a backend reports (the typed calls of NativeHost and the input records of
// ui/platform/NativeInput.h), and the system's default handling of a message no window
// class handled, for backends that have no system of their own to hand it to.
#include <iterator>

#include "ui/platform/Platform.h"

namespace ui {

namespace {

constexpr int kF10 = 0x79;

struct PartCode {
  WindowPart part;
  int code;
};

constexpr PartCode kPartCodes[] = {
    {WindowPart::Nowhere, HTNOWHERE},
    {WindowPart::Transparent, HTTRANSPARENT},
    {WindowPart::Client, HTCLIENT},
    {WindowPart::Caption, HTCAPTION},
    {WindowPart::Left, HTLEFT},
    {WindowPart::Right, HTRIGHT},
    {WindowPart::Top, HTTOP},
    {WindowPart::Bottom, HTBOTTOM},
    {WindowPart::TopLeft, HTTOPLEFT},
    {WindowPart::TopRight, HTTOPRIGHT},
    {WindowPart::BottomLeft, HTBOTTOMLEFT},
    {WindowPart::BottomRight, HTBOTTOMRIGHT},
};

// WMSZ_* (the low nibble of SC_SIZE) to the edge it names.
constexpr WindowPart kSizeEdges[] = {
    WindowPart::Nowhere, WindowPart::Left,       WindowPart::Right,
    WindowPart::Top,     WindowPart::TopLeft,    WindowPart::TopRight,
    WindowPart::Bottom,  WindowPart::BottomLeft, WindowPart::BottomRight};

WindowPart PartOfCode(std::intptr_t code) {
  for (const PartCode& p : kPartCodes)
    if (p.code == code) return p.part;
  return WindowPart::Nowhere;
}

int CodeOfPart(WindowPart part) {
  for (const PartCode& p : kPartCodes)
    if (p.part == part) return p.code;
  return HTNOWHERE;
}

// The one of three words that goes with a button; anything else is taken as the right one.
template <class T>
T ForButton(MouseButton button, T left, T middle, T right) {
  switch (button) {
    case MouseButton::Left:
      return left;
    case MouseButton::Middle:
      return middle;
    case MouseButton::Right:
      break;
  }
  return right;
}

std::uintptr_t ButtonFlag(MouseButton button) {
  return ForButton<std::uintptr_t>(button, MK_LBUTTON, MK_MBUTTON, MK_RBUTTON);
}

std::uintptr_t MouseFlags(const MouseState& s) {
  std::uintptr_t f = 0;
  if (s.left) f |= MK_LBUTTON;
  if (s.middle) f |= MK_MBUTTON;
  if (s.right) f |= MK_RBUTTON;
  if (s.shift) f |= MK_SHIFT;
  if (s.control) f |= MK_CONTROL;
  return f;
}

constexpr std::uint32_t kMiddleDoubleClick = 0x0209;
constexpr std::uint32_t kSysKeyUp = 0x0105;

std::uint32_t DownMessage(MouseButton button, bool doubleClick) {
  return doubleClick
             ? ForButton<std::uint32_t>(button, WM_LBUTTONDBLCLK, kMiddleDoubleClick,
                                        WM_RBUTTONDBLCLK)
             : ForButton<std::uint32_t>(button, WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN);
}

std::uint32_t UpMessage(MouseButton button) {
  return ForButton<std::uint32_t>(button, WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP);
}

std::intptr_t PointParam(TPoint p) {
  return MakeLParam(p.X, p.Y);
}

std::intptr_t HandleParam(NativeHandle h) {
  return std::intptr_t(reinterpret_cast<std::uintptr_t>(h));
}

}  // namespace

bool StartsSystemDrag(WindowPart part) {
  return part != WindowPart::Nowhere && part != WindowPart::Transparent &&
         part != WindowPart::Client;
}

TMsg KeyMessage(const KeyInput& key) {
  // As Win32 has it: Alt held, Alt itself and F10 make system keys.
  const bool system = key.alt || key.virtualKey == VK_MENU || key.virtualKey == kF10;
  TMsg msg;
  msg.hwnd = key.window;
  msg.message = key.down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? kSysKeyUp : WM_KEYUP);
  msg.wParam = std::uintptr_t(key.virtualKey);
  std::uint32_t lp = 1 | (std::uint32_t(key.scanCode & 0xFF) << 16);
  if (key.alt) lp |= kKeyContextAlt;
  if (!key.down || key.wasDown) lp |= kKeyPreviousState;
  if (!key.down) lp |= kKeyTransitionState;
  msg.lParam = std::intptr_t(lp);
  msg.time = key.time;
  msg.ptX = key.cursor.X;
  msg.ptY = key.cursor.Y;
  return msg;
}

TMsg ButtonMessage(const ButtonInput& press) {
  const TMessage m = MouseDownMessage(press.button, press.doubleClick, press.client, press.state);
  TMsg msg;
  msg.hwnd = press.window;
  msg.message = m.Msg;
  msg.wParam = m.WParam;
  msg.lParam = m.LParam;
  msg.time = press.time;
  msg.ptX = press.screen.X;
  msg.ptY = press.screen.Y;
  return msg;
}

TMessage MouseDownMessage(MouseButton button, bool doubleClick, TPoint client, MouseState state) {
  return {DownMessage(button, doubleClick), MouseFlags(state) | ButtonFlag(button),
          PointParam(client), 0};
}

TMessage MouseUpMessage(MouseButton button, TPoint client, MouseState state) {
  return {UpMessage(button), MouseFlags(state) & ~ButtonFlag(button), PointParam(client), 0};
}

int HitTestCode(WindowPart part) {
  return CodeOfPart(part);
}

// ---- NativeHost ----

WindowPart NativeHost::NativeHitTest(TPoint screen) {
  TMessage m{WM_NCHITTEST, 0, PointParam(screen), 0};
  NativeMessage(m);
  return PartOfCode(m.Result);
}

void NativeHost::NativeKey(const KeyInput& key) {
  const TMsg queued = KeyMessage(key);
  TMessage m{queued.message, queued.wParam, queued.lParam, 0};
  NativeMessage(m);
}

void NativeHost::NativeMouseDown(MouseButton button, bool doubleClick, TPoint client,
                                 MouseState state) {
  TMessage m = MouseDownMessage(button, doubleClick, client, state);
  NativeMessage(m);
}

void NativeHost::NativeMouseUp(MouseButton button, TPoint client, MouseState state) {
  TMessage m = MouseUpMessage(button, client, state);
  NativeMessage(m);
}

void NativeHost::NativeMouseMove(TPoint client, MouseState state) {
  TMessage m{WM_MOUSEMOVE, MouseFlags(state), PointParam(client), 0};
  NativeMessage(m);
}

void NativeHost::NativeMouseLeave() {
  TMessage m{WM_MOUSELEAVE, 0, 0, 0};
  NativeMessage(m);
}

void NativeHost::NativeNonClientRightDown(WindowPart part, bool doubleClick, TPoint screen) {
  TMessage m{doubleClick ? WM_NCRBUTTONDBLCLK : WM_NCRBUTTONDOWN, std::uintptr_t(CodeOfPart(part)),
             PointParam(screen), 0};
  NativeMessage(m);
}

void NativeHost::NativeMoved(TPoint topLeft) {
  TMessage m{WM_MOVE, 0, PointParam(topLeft), 0};
  NativeMessage(m);
}

void NativeHost::NativeResized(TSize size) {
  TMessage m{WM_SIZE, 0, MakeLParam(size.cx, size.cy), 0};
  NativeMessage(m);
}

void NativeHost::NativeCloseRequested() {
  TMessage m{WM_CLOSE, 0, 0, 0};
  NativeMessage(m);
}

void NativeHost::NativeFocusChanged(bool focused) {
  TMessage m{focused ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0, 0};
  NativeMessage(m);
}

void NativeHost::NativeClicked(NativeHandle control) {
  TMessage m{WM_COMMAND, std::uintptr_t(BN_CLICKED) << 16, HandleParam(control), 0};
  NativeMessage(m);
}

void NativeHost::NativeTextChanged(NativeHandle control) {
  TMessage m{WM_COMMAND, std::uintptr_t(EN_CHANGE) << 16, HandleParam(control), 0};
  NativeMessage(m);
}

void NativeHost::NativeSelectionChanged(NativeHandle control) {
  TMessage m{WM_COMMAND, std::uintptr_t(LBN_SELCHANGE) << 16, HandleParam(control), 0};
  NativeMessage(m);
}

// ---- NativeWindow ----

void NativeWindow::DefaultHandler(TMessage& message) {
  if (message.Msg == WM_NCHITTEST) {
    message.Result = HTCLIENT;
    return;
  }
  if (message.Msg != WM_SYSCOMMAND) return;
  const std::uintptr_t command = message.WParam & 0xFFF0;
  const std::uintptr_t detail = message.WParam & 0xF;
  if (command == SC_MOVE)
    BeginSystemDrag(WindowPart::Caption);
  else if (command == SC_SIZE && detail > 0 && detail < std::size(kSizeEdges))
    BeginSystemDrag(kSizeEdges[detail]);
}

void NativeWindow::Unsupported(const String& operation) const {
  throw NotSupported(backend_, operation + " on this window");
}

void NativeWindow::SetChecked(bool checked) {
  if (kind_ != NativeKind::CheckBox) Unsupported("SetChecked");
  WriteChecked(checked);
}

bool NativeWindow::GetChecked() const {
  if (kind_ != NativeKind::CheckBox) Unsupported("GetChecked");
  return ReadChecked();
}

void NativeWindow::SetItems(const std::vector<String>& items) {
  if (kind_ != NativeKind::ListBox) Unsupported("SetItems");
  WriteItems(items);
}

void NativeWindow::SetItemHeight(int height) {
  if (kind_ != NativeKind::ListBox) Unsupported("SetItemHeight");
  WriteItemHeight(height);
}

}  // namespace ui
