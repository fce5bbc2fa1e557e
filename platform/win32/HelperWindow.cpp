#include "platform/win32/MessagePump.h"
#include "ui/Exception.h"

#include "platform/win32/HResultText.h"
#include "platform/win32/HelperWindow.h"

namespace ui::win32 {

namespace {
constexpr wchar_t kClassName[] = L"TalvorHelperWindow";

void RegisterOnce(WNDPROC proc) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (GetClassInfoExW(instance, kClassName, &wc)) return;
  // Double clicks on a notification-area icon reach the owner only with CS_DBLCLKS.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.lpszClassName = kClassName;
  if (!RegisterClassExW(&wc))
    throw Exception("无法注册辅助窗口类：" + HResultText(HRESULT_FROM_WIN32(GetLastError())));
}
}  // namespace

HelperWindow::HelperWindow(Handler handler) : handler_(std::move(handler)) {
  RegisterOnce(Proc);
  hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                          GetModuleHandleW(nullptr), this);
  if (!hwnd_)
    throw Exception("无法创建辅助窗口：" + HResultText(HRESULT_FROM_WIN32(GetLastError())));
}

HelperWindow::~HelperWindow() {
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
}

LRESULT CALLBACK HelperWindow::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<HelperWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self && self->handler_) {
    // Windows frames cannot be unwound: an error of the handler is shown and dropped here.
    try {
      if (const std::optional<LRESULT> result = self->handler_(msg, wParam, lParam)) return *result;
    } catch (...) {
      ReportUncaught(std::current_exception());
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace ui::win32
