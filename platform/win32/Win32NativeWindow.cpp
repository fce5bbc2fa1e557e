// Messages reach the host only once the constructor has finished (CreateWindowEx sends some
// before the host knows its window) and never during destruction (WM_DESTROY/WM_NCDESTROY may
// come from a parent being torn down while the child's host is half gone). The window
// procedure is a system frame: nothing may be thrown through it.
#include "platform/win32/Win32NativeWindow.h"

#include "ui/Exception.h"

#include "platform/win32/Density.h"
#include "platform/win32/GdiCanvas.h"
#include "platform/win32/HResultText.h"

namespace ui::win32 {

namespace {

constexpr wchar_t kClassName[] = L"TalvorWindow";
constexpr wchar_t kSelfProp[] = L"TalvorNativeWindow";

bool IsOwnClass(NativeKind kind) {
  return kind == NativeKind::Form || kind == NativeKind::Panel || kind == NativeKind::Browser;
}

struct WindowStyles {
  const wchar_t* className;
  DWORD style;
  DWORD exStyle;
};

WindowStyles StylesFor(const NativeStyle& s) {
  constexpr DWORD child = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  switch (s.kind) {
    case NativeKind::Form: {
      DWORD style = WS_CLIPCHILDREN;
      DWORD ex = s.appWindow ? WS_EX_APPWINDOW : 0;
      if (s.borderless) {
        style |= WS_POPUP;
      } else if (s.dialogFrame) {
        style |= WS_POPUP | WS_CAPTION | WS_SYSMENU;
        ex |= WS_EX_DLGMODALFRAME;
      } else {
        style |= WS_OVERLAPPEDWINDOW;
      }
      return {kClassName, style, ex};
    }
    case NativeKind::Panel:
    case NativeKind::Browser:
      return {kClassName, child | WS_CLIPCHILDREN, 0};
    case NativeKind::Edit:
      return {L"EDIT", child | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case NativeKind::Button:
      return {L"BUTTON", child | WS_TABSTOP | BS_PUSHBUTTON, 0};
    case NativeKind::CheckBox:
      return {L"BUTTON", child | WS_TABSTOP | BS_AUTOCHECKBOX, 0};
    case NativeKind::ListBox:
      return {L"LISTBOX", child | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
              WS_EX_CLIENTEDGE};
  }
  return {kClassName, child, 0};
}

// Clears the flag that tells whether the host let the default paint run, per nesting level.
thread_local bool* paintedFlag = nullptr;

}  // namespace

void Win32NativeWindow::RegisterClasses() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (GetClassInfoExW(instance, kClassName, &wc)) return;
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = OwnProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = nullptr;  // everything is painted in WM_PAINT, double-buffered
  wc.lpszClassName = kClassName;
  wc.hIcon =
      static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                    GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
  wc.hIconSm = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  if (!RegisterClassExW(&wc))
    throw Exception("无法注册窗口类：" + HResultText(HRESULT_FROM_WIN32(GetLastError())));
}

Win32NativeWindow::Win32NativeWindow(MessagePump& pump, NativeHost& host, HWND parent,
                                     const NativeStyle& style, bool connectHost)
    : NativeForm(style.kind, "Win32"), pump_(pump), host_(host), style_(style) {
  static UINT_PTR nextId = 100;
  const WindowStyles styles = StylesFor(style);
  const bool isChild = style.kind != NativeKind::Form;
  const HWND parentOrOwner = isChild ? parent : static_cast<HWND>(style.owner);
  const HMENU id = isChild ? reinterpret_cast<HMENU>(nextId++) : nullptr;
  const HWND created = CreateWindowExW(styles.exStyle, styles.className, L"", styles.style, 0, 0, 0,
                                       0, parentOrOwner, id, GetModuleHandleW(nullptr),
                                       IsOwnClass(style.kind) ? this : nullptr);
  if (!created) throw Exception("无法创建窗口：" + HResultText(HRESULT_FROM_WIN32(GetLastError())));
  hwnd_ = created;
  if (!IsOwnClass(style.kind)) {
    SetPropW(hwnd_, kSelfProp, this);
    controlProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ControlProc)));
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                 FALSE);
  }
  ready_ = connectHost;
}

Win32NativeWindow::~Win32NativeWindow() {
  if (GetCapture() == hwnd_ && hwnd_) ReleaseCapture();
  EndModal();
  if (const HWND h = hwnd_) {
    Detach();
    DestroyWindow(h);
  }
}

void Win32NativeWindow::Detach() {
  ready_ = false;
  if (!hwnd_) return;
  if (controlProc_ &&
      GetWindowLongPtrW(hwnd_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(ControlProc))
    SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(controlProc_));
  RemovePropW(hwnd_, kSelfProp);
  hwnd_ = nullptr;
}

Win32NativeWindow* Win32NativeWindow::FromHwnd(HWND hwnd) {
  return static_cast<Win32NativeWindow*>(GetPropW(hwnd, kSelfProp));
}

LRESULT CALLBACK Win32NativeWindow::OwnProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* self =
        static_cast<Win32NativeWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    if (self) {
      SetPropW(hwnd, kSelfProp, self);
      self->hwnd_ = hwnd;
    }
  }
  Win32NativeWindow* self = FromHwnd(hwnd);
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  return self->Handle(msg, wp, lp);
}

LRESULT CALLBACK Win32NativeWindow::ControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Win32NativeWindow* self = FromHwnd(hwnd);
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  return self->Handle(msg, wp, lp);
}

LRESULT Win32NativeWindow::Default(UINT msg, WPARAM wp, LPARAM lp) {
  return controlProc_ ? CallWindowProcW(controlProc_, hwnd_, msg, wp, lp)
                      : DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT Win32NativeWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCDESTROY) {
    const HWND h = hwnd_;
    const WNDPROC proc = controlProc_;
    Detach();
    return proc ? CallWindowProcW(proc, h, msg, wp, lp) : DefWindowProcW(h, msg, wp, lp);
  }
  if (!ready_ || msg == WM_DESTROY) return Default(msg, wp, lp);
  // A system control reports what its mouse buttons did through its notification (BN_CLICKED
  // and the like), as on the other backends; passing the presses on as well would make the
  // host see one click twice.
  if (controlProc_ && msg >= WM_LBUTTONDOWN && msg <= WM_MBUTTONDBLCLK) return Default(msg, wp, lp);

  // The parent is asked first for its child windows too, so this covers the whole form.
  if (msg == WM_SETCURSOR && busy_ && LOWORD(lp) == HTCLIENT) {
    ::SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    return TRUE;
  }
  LRESULT routed = 0;
  if (RouteToChild(msg, wp, lp, routed)) return routed;
  if (msg == WM_MOUSEMOVE && !trackingLeave_) {
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd_, 0};
    trackingLeave_ = TrackMouseEvent(&track) != FALSE;
  } else if (msg == WM_MOUSELEAVE) {
    trackingLeave_ = false;
  }

  if (msg == kDpiChangedMessage && style_.kind == NativeKind::Form && lp) {
    try {
      DensityChanged(wp, *reinterpret_cast<const RECT*>(lp));
    } catch (...) {
      ReportUncaught(std::current_exception());
    }
    return 0;
  }
  if (msg == kDpiChangedAfterParentMessage && onDensityChanged_) onDensityChanged_(PixelsPerInch());

  const bool activation = msg == WM_ACTIVATE && style_.kind == NativeKind::Form;
  if (activation) Activation(wp, true);
  TMessage m{msg, wp, lp, 0};
  bool painted = false;
  bool* const outerFlag = std::exchange(paintedFlag, msg == WM_PAINT ? &painted : nullptr);
  try {
    host_.NativeMessage(m);
  } catch (...) {
    ReportUncaught(std::current_exception());
  }
  paintedFlag = outerFlag;
  if (msg == WM_PAINT && !painted && hwnd_) ValidateRect(hwnd_, nullptr);  // or it repeats

  if (msg == WM_GETMINMAXINFO && (style_.minSize.cx > 0 || style_.minSize.cy > 0)) {
    auto* info = reinterpret_cast<MINMAXINFO*>(lp);
    const TSize frame = FrameSize();
    if (style_.minSize.cx > 0) info->ptMinTrackSize.x = style_.minSize.cx + frame.cx;
    if (style_.minSize.cy > 0) info->ptMinTrackSize.y = style_.minSize.cy + frame.cy;
  } else if (msg == WM_SIZE && onResized_) {
    onResized_(LOWORD(lp), HIWORD(lp));
  } else if (activation && hwnd_) {
    Activation(wp, false);
  }
  return m.Result;
}

void Win32NativeWindow::Activation(WPARAM wp, bool before) {
  const bool active = LOWORD(wp) != WA_INACTIVE;
  if (before) {
    // Taken before the system moves the focus away: the page field the user typed in.
    const HWND focus = GetFocus();
    if (!active && focus && IsChild(hwnd_, focus)) lastFocus_ = focus;
    return;
  }
  // The default handling has put the focus on the form itself; a minimised form keeps none.
  const bool minimized = HIWORD(wp) != 0;
  if (active && !minimized && lastFocus_ && IsWindow(lastFocus_) && IsChild(hwnd_, lastFocus_))
    ::SetFocus(lastFocus_);
  pump_.FrameActivated(hwnd_, active);
}

bool Win32NativeWindow::RouteToChild(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (!lp) return false;
  Win32NativeWindow* child = FromHwnd(reinterpret_cast<HWND>(lp));
  if (!child || child == this || !child->ready_) return false;
  switch (msg) {
    case WM_COMMAND:
      result = child->Reflect(msg, wp, lp);
      return true;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      if (!child->color_ && !child->fontRecord_) return false;
      if (!child->color_) {
        const int sys =
            msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX ? COLOR_WINDOW : COLOR_BTNFACE;
        SetBkColor(reinterpret_cast<HDC>(wp), GetSysColor(sys));
        result = reinterpret_cast<LRESULT>(GetSysColorBrush(sys));
      } else {
        result = reinterpret_cast<LRESULT>(child->ControlColors(reinterpret_cast<HDC>(wp)));
      }
      if (child->fontRecord_)
        SetTextColor(reinterpret_cast<HDC>(wp), ToColorRef(ColorToRgb(child->fontRecord_->Color)));
      return true;
    default:
      return false;
  }
}

HBRUSH Win32NativeWindow::ControlColors(HDC dc) {
  SetBkColor(dc, ToColorRef(*color_));
  return colorBrush_.Get();
}

LRESULT Win32NativeWindow::Reflect(UINT msg, WPARAM wp, LPARAM lp) {
  TMessage m{msg, wp, lp, 0};
  const bool outer = std::exchange(reflecting_, true);
  try {
    host_.NativeMessage(m);
  } catch (...) {
    ReportUncaught(std::current_exception());
  }
  reflecting_ = outer;
  return m.Result;
}

void Win32NativeWindow::DefaultHandler(TMessage& m) {
  m.Result = 0;
  if (!hwnd_) return;
  const UINT msg = m.Msg;
  if (msg == WM_PAINT && paintedFlag) *paintedFlag = true;
  if (controlProc_) {
    // A notification handed back by the child's host is not the control's own message.
    if (reflecting_ && msg == WM_COMMAND) return;
    m.Result = CallWindowProcW(controlProc_, hwnd_, msg, m.WParam, m.LParam);
    return;
  }
  if (msg == WM_PAINT) {
    Paint();
    return;
  }
  // The window belongs to its ui object: the system must not destroy it on its own.
  if (msg == WM_CLOSE) return;
  m.Result = DefWindowProcW(hwnd_, msg, m.WParam, m.LParam);
}

void Win32NativeWindow::Paint() {
  PAINTSTRUCT ps{};
  const HDC dc = BeginPaint(hwnd_, &ps);
  if (!dc) return;
  struct EndScope {
    HWND hwnd;
    PAINTSTRUCT* ps;
    ~EndScope() { EndPaint(hwnd, ps); }
  } end{hwnd_, &ps};
  const RECT& rc = ps.rcPaint;
  const TRect dirty{rc.left, rc.top, rc.right, rc.bottom};
  if (dirty.IsEmpty()) return;
  // Painted off-screen first so that a window drawn in layers never shows them half done.
  MemoryDc mem(dc);
  Bitmap buffer(CreateCompatibleBitmap(dc, dirty.Width(), dirty.Height()));
  if (!mem.Get() || !buffer) {
    GdiCanvas canvas(dc);
    host_.NativePaint(canvas, dirty);
    return;
  }
  mem.Select(buffer.Get());
  SetViewportOrgEx(mem.Get(), -dirty.Left, -dirty.Top, nullptr);
  {
    GdiCanvas canvas(mem.Get());
    canvas.FillRect(dirty, color_.value_or(0));
    host_.NativePaint(canvas, dirty);
  }
  SetViewportOrgEx(mem.Get(), 0, 0, nullptr);
  BitBlt(dc, dirty.Left, dirty.Top, dirty.Width(), dirty.Height(), mem.Get(), 0, 0, SRCCOPY);
}

}  // namespace ui::win32
