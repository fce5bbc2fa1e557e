// What the library asks of a window outside of message handling: placement, state, the
// standard controls' values, and the operations of forms (colour key, window state, owner,
// system move/size, modal loop).
#include "platform/win32/Win32NativeWindow.h"

#include "platform/win32/Density.h"
#include "platform/win32/GdiCanvas.h"
#include "platform/win32/WideText.h"

namespace ui::win32 {

TSize Win32NativeWindow::FrameSize() const {
  return FrameSizeFor(PixelsPerInch());
}

TSize Win32NativeWindow::FrameSizeFor(int pixelsPerInch) const {
  if (style_.kind != NativeKind::Form) return {};
  return FrameSizeAt(DWORD(GetWindowLongPtrW(hwnd_, GWL_STYLE)),
                     DWORD(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)), pixelsPerInch);
}

int Win32NativeWindow::PixelsPerInch() const {
  return WindowPixelsPerInch(hwnd_);
}

void Win32NativeWindow::DensityChanged(WPARAM wp, const RECT& suggested) {
  // Both words carry the same density; the system suggests the outer rectangle.
  const int ppi = LOWORD(wp);
  const TSize frame = FrameSizeFor(ppi);
  host_.NativeDensityChanged(
      ppi, Bounds(suggested.left, suggested.top, suggested.right - suggested.left - frame.cx,
                  suggested.bottom - suggested.top - frame.cy));
}

// A form's bounds are its outer position with its client size, as on every backend: the
// system frame of a framed form is added outside.
void Win32NativeWindow::SetBounds(const TRect& r) {
  const TSize frame = FrameSize();
  SetWindowPos(hwnd_, nullptr, r.Left, r.Top, r.Width() + frame.cx, r.Height() + frame.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

TRect Win32NativeWindow::GetBounds() const {
  RECT rc{};
  GetWindowRect(hwnd_, &rc);
  if (style_.kind == NativeKind::Form) {
    RECT client{};
    GetClientRect(hwnd_, &client);
    return Bounds(rc.left, rc.top, client.right, client.bottom);
  }
  MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<POINT*>(&rc), 2);
  return {rc.left, rc.top, rc.right, rc.bottom};
}

void Win32NativeWindow::SetVisible(bool visible) {
  ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE);
}

void Win32NativeWindow::SetText(const String& text) {
  SetWindowTextW(hwnd_, Widen(text).c_str());
}

String Win32NativeWindow::GetText() const {
  const int length = GetWindowTextLengthW(hwnd_);
  if (length <= 0) return {};
  std::wstring buffer(std::size_t(length) + 1, L'\0');
  const int got = GetWindowTextW(hwnd_, buffer.data(), length + 1);
  return Narrow(buffer.data(), got);
}

void Win32NativeWindow::SetEnabled(bool enabled) {
  EnableWindow(hwnd_, enabled);
}

void Win32NativeWindow::SetColor(Rgb color) {
  color_ = color;
  if (controlProc_) colorBrush_ = Brush(CreateSolidBrush(ToColorRef(color)));
  Invalidate();
}

void Win32NativeWindow::SetFont(const TFont& font) {
  fontRecord_ = font;
  if (!controlProc_) return;  // our own windows draw their text through the canvas
  Font made = MakeFont(font);
  if (!made) return;
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(made.Get()), TRUE);
  font_ = std::move(made);  // the control no longer uses the old one
  if (itemHeight_ > 0) SendMessageW(hwnd_, LB_SETITEMHEIGHT, 0, itemHeight_);
}

void Win32NativeWindow::Invalidate() {
  InvalidateRect(hwnd_, nullptr, controlProc_ != nullptr);
}

void Win32NativeWindow::Update() {
  UpdateWindow(hwnd_);
}

std::unique_ptr<CanvasImpl> Win32NativeWindow::CreateCanvas() {
  return std::make_unique<WindowDcCanvas>(hwnd_);
}

void Win32NativeWindow::SetFocus() {
  if (onSetFocus_)
    onSetFocus_();
  else
    ::SetFocus(hwnd_);
}

bool Win32NativeWindow::Focused() const {
  if (!hwnd_) return false;
  const HWND focus = GetFocus();
  return focus == hwnd_ || (onSetFocus_ && focus && ::IsChild(hwnd_, focus));
}

void Win32NativeWindow::SetCapture(bool capture) {
  if (capture)
    ::SetCapture(hwnd_);
  else if (GetCapture() == hwnd_)
    ReleaseCapture();
}

void Win32NativeWindow::BringToFront() {
  SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  if (style_.kind == NativeKind::Form) SetForegroundWindow(hwnd_);
}

void Win32NativeWindow::SetColorKey(std::optional<Rgb> key) {
  const LONG_PTR ex = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
  if (key) {
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, ex | WS_EX_LAYERED);
    SetLayeredWindowAttributes(hwnd_, ToColorRef(*key), 0, LWA_COLORKEY);
  } else if (ex & WS_EX_LAYERED) {
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, ex & ~LONG_PTR(WS_EX_LAYERED));
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
  }
}

void Win32NativeWindow::SetWindowState(TWindowState state) {
  if (state == TWindowState::wsMinimized)
    ShowWindow(hwnd_, SW_MINIMIZE);
  else if (IsIconic(hwnd_))
    ShowWindow(hwnd_, SW_RESTORE);
}

TWindowState Win32NativeWindow::WindowState() const {
  return IsIconic(hwnd_) ? TWindowState::wsMinimized : TWindowState::wsNormal;
}

void Win32NativeWindow::SetOwner(NativeHandle owner, bool appWindow) {
  // GWLP_HWNDPARENT of a top-level window is its owner.
  SetWindowLongPtrW(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  const LONG_PTR ex = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
  const LONG_PTR want = appWindow ? ex | WS_EX_APPWINDOW : ex & ~LONG_PTR(WS_EX_APPWINDOW);
  if (want == ex) return;
  // The taskbar reads the style when the window is shown.
  const bool visible = IsWindowVisible(hwnd_) != FALSE;
  if (visible) ShowWindow(hwnd_, SW_HIDE);
  SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, want);
  if (visible) ShowWindow(hwnd_, SW_SHOWNA);
}

void Win32NativeWindow::BeginSystemDrag(WindowPart part) {
  const int hitTest = HitTestCode(part);
  WPARAM command;
  if (hitTest == HTCAPTION)
    command = SC_MOVE | HTCAPTION;
  else if (hitTest >= HTLEFT && hitTest <= HTBOTTOMRIGHT)
    command = SC_SIZE | WPARAM(hitTest - HTLEFT + WMSZ_LEFT);  // HTxxx -> WMSZ_xxx
  else
    return;
  POINT pt{};
  GetCursorPos(&pt);
  ReleaseCapture();
  // Returns when the button is released: the system runs its move/size loop meanwhile.
  SendMessageW(hwnd_, WM_SYSCOMMAND, command, MAKELPARAM(pt.x, pt.y));
}

void Win32NativeWindow::RunModal() {
  struct Disabled {
    HWND self;
    std::vector<HWND> windows;
    ~Disabled() {
      // Re-enabled before the dialog goes, so activation returns to one of them.
      for (HWND w : windows)
        if (IsWindow(w)) EnableWindow(w, TRUE);
    }
  } disabled{hwnd_, {}};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM p) -> BOOL {
        auto* d = reinterpret_cast<Disabled*>(p);
        if (w != d->self && IsWindowVisible(w) && IsWindowEnabled(w)) {
          EnableWindow(w, FALSE);
          d->windows.push_back(w);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&disabled));
  if (!IsWindowVisible(hwnd_)) ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  const auto done = std::make_shared<bool>(false);
  modalDone_ = done;
  const auto life = life_.Watch();
  pump_.RunUntil(done);
  // A handler of the loop may have destroyed this window (then the destructor ended the loop).
  if (life.expired()) return;
  modalDone_.reset();
}

void Win32NativeWindow::EndModal() {
  if (!modalDone_ || *modalDone_) return;
  *modalDone_ = true;
  // Wakes the nested loop; the thread's queue, as the window may be on its way out.
  PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

void Win32NativeWindow::SetCursor(TCursor cursor) {
  busy_ = cursor == crHourGlass;
  // The pointer changes now only if it is over the form: the work that follows runs without
  // a WM_SETCURSOR in between.
  POINT p{};
  if (!hwnd_ || !GetCursorPos(&p)) return;
  const HWND under = WindowFromPoint(p);
  if (under != hwnd_ && !IsChild(hwnd_, under)) return;
  ::SetCursor(LoadCursorW(nullptr, busy_ ? IDC_WAIT : IDC_ARROW));
}

void Win32NativeWindow::WriteChecked(bool checked) {
  SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool Win32NativeWindow::ReadChecked() const {
  return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32NativeWindow::WriteItems(const std::vector<String>& items) {
  SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0);
  for (const String& item : items)
    SendMessageW(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
}

void Win32NativeWindow::WriteItemHeight(int height) {
  itemHeight_ = height;
  if (height > 0) {
    SendMessageW(hwnd_, LB_SETITEMHEIGHT, 0, height);
  } else {
    // The list box takes its font's height again when it is given its font.
    const WPARAM font = reinterpret_cast<WPARAM>(font_ ? static_cast<HGDIOBJ>(font_.Get())
                                                       : GetStockObject(DEFAULT_GUI_FONT));
    SendMessageW(hwnd_, WM_SETFONT, font, TRUE);
  }
  InvalidateRect(hwnd_, nullptr, TRUE);
}

}  // namespace ui::win32
