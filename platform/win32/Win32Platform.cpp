// The Win32 backend (the Windows product).
// README.md beside this file says what it supports and lacks and, item by item, what of the
// browser host Wine checks and what only Windows with its browser engine can confirm.
// OLE is initialised for the UI thread for the platform's whole life (the browser control
// needs a single-threaded apartment with OLE, not just COM).
#include "ui/Exception.h"
#include "ui/platform/Platform.h"

#include "platform/win32/BrowserEmulation.h"
#include "platform/win32/Density.h"
#include "platform/win32/FolderTree.h"
#include "platform/win32/HResultText.h"
#include "platform/win32/LoopCalls.h"
#include "platform/win32/MessagePump.h"
#include "platform/win32/MonitorList.h"
#include "platform/win32/Pictures.h"
#include "platform/win32/ProcessAudio.h"
#include "platform/win32/UserFolders.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32HotKeys.h"
#include "platform/win32/Win32NativeBrowser.h"
#include "platform/win32/Win32NativeWindow.h"
#include "platform/win32/Win32PopupMenu.h"
#include "platform/win32/Win32TrayIcon.h"
#include "platform/win32/Win32UrlCache.h"

namespace ui::win32 {

namespace {

class OleSession {
 public:
  OleSession() : result_(OleInitialize(nullptr)) {}
  OleSession(const OleSession&) = delete;
  OleSession& operator=(const OleSession&) = delete;
  ~OleSession() {
    if (SUCCEEDED(result_)) OleUninitialize();
  }
  HRESULT Result() const { return result_; }

 private:
  HRESULT result_;
};

HWND HwndOf(NativeWindow* window) {
  return window ? static_cast<HWND>(window->Handle()) : nullptr;
}

class Win32Platform final : public Platform {
 public:
  Win32Platform() {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    Win32NativeWindow::RegisterClasses();
  }

  std::unique_ptr<NativeWindow> CreateNativeWindow(NativeHost& host, NativeWindow* parent,
                                                   const NativeStyle& style) override {
    if (style.kind == NativeKind::Form || style.kind == NativeKind::Browser)
      throw Exception("Forms and browsers are made with CreateNativeForm and CreateNativeBrowser.");
    return std::make_unique<Win32NativeWindow>(pump_, host, HwndOf(parent), style);
  }

  std::unique_ptr<NativeForm> CreateNativeForm(NativeHost& host,
                                               const NativeStyle& style) override {
    return std::make_unique<Win32NativeWindow>(pump_, host, nullptr, style);
  }

  std::unique_ptr<NativeBrowser> CreateNativeBrowser(NativeHost& host, BrowserHost& events,
                                                     NativeWindow& parent) override {
    if (FAILED(ole_.Result()))
      throw Exception("网页浏览控件无法创建（OleInitialize）：" + HResultText(ole_.Result()));
    if (!emulationSet_) {
      SetBrowserEmulation();
      emulationSet_ = true;
    }
    return std::make_unique<Win32NativeBrowser>(pump_, host, events, HwndOf(&parent));
  }

  void RunMessageLoop(const MessageFilter& filter) override { pump_.Run(filter); }
  void Quit() override { pump_.Quit(); }
  void ProcessMessages() override { pump_.ProcessMessages(); }

  int PixelsPerInch() override { return SystemPixelsPerInch(); }

  TRect WorkArea() override {
    RECT rc{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &rc, 0)) {
      const TSize s = ScreenSize();
      return {0, 0, s.cx, s.cy};
    }
    return {rc.left, rc.top, rc.right, rc.bottom};
  }

  TSize ScreenSize() override {
    return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }

  std::uint32_t TickCount() override { return GetTickCount(); }

  std::int16_t KeyState(int virtualKey) override { return GetKeyState(virtualKey); }

  TPoint CursorPos() override {
    POINT pt{};
    GetCursorPos(&pt);
    return {pt.x, pt.y};
  }

  std::string ToAnsi(const String& text) override { return ToAnsiBytes(text); }
  String FromAnsi(const std::string& bytes) override { return FromAnsiBytes(bytes); }

  String LowerCase(const String& text) override {
    std::wstring wide = Widen(text);
    if (!wide.empty()) CharLowerBuffW(wide.data(), DWORD(wide.size()));
    return Narrow(wide);
  }

  void ShowMessageBox(const String& title, const String& text, MessageKind kind) override {
    const UINT icon = kind == MessageKind::Error ? MB_ICONERROR : MB_ICONINFORMATION;
    MessageBoxW(GetActiveWindow(), Widen(text).c_str(), Widen(title).c_str(), MB_OK | icon);
  }

  bool IsChild(NativeHandle parent, NativeHandle child) override {
    if (!parent || !child) return false;
    return parent == child || ::IsChild(static_cast<HWND>(parent), static_cast<HWND>(child));
  }

  bool DialogMessage(NativeHandle window, TMsg& msg) override {
    MSG m{static_cast<HWND>(msg.hwnd), msg.message, msg.wParam, msg.lParam, DWORD(msg.time),
          POINT{msg.ptX, msg.ptY}};
    // The pump takes its messages as Unicode; the ANSI dialog manager would convert their
    // characters from the code page as if they were ANSI.
    return IsDialogMessageW(static_cast<HWND>(window), &m) != FALSE;
  }

  // The shell's taskbar window holds the notification area.
  bool NotificationAreaAvailable() override { return NotificationAreaPresent(); }
  std::unique_ptr<NativeTrayIcon> CreateTrayIcon(TrayIconHost& host) override {
    return std::make_unique<Win32TrayIcon>(host);
  }
  std::unique_ptr<NativePopupMenu> CreatePopupMenu(PopupMenuHost& host) override {
    return std::make_unique<Win32PopupMenu>(host);
  }
  UrlCacheApi& UrlCache() override { return urlCache_; }
  std::optional<String> FlashStorageFolder() override {
    const std::optional<String> appData = RoamingAppDataFolder();
    if (!appData) return std::nullopt;
    return *appData + "\\Macromedia\\Flash Player";
  }
  FolderRemoval RemoveFolderTree(const String& path) override {
    return win32::RemoveFolderTree(path);
  }
  void DebugOutput(const std::string& text) override { OutputDebugStringW(Widen(text).c_str()); }
  bool AudioMuted() override { return audio_.Muted(); }
  void SetAudioMuted(bool muted) override { audio_.SetMuted(muted); }
  int TakeGlobalKey(std::uint32_t modifiers, std::uint32_t virtualKey,
                    std::function<void()> handler) override {
    return hotKeys_.Take(modifiers, virtualKey, std::move(handler));
  }
  void ReleaseGlobalKey(int id) override { hotKeys_.Release(id); }
  std::vector<MonitorArea> Monitors() override {
    std::vector<MonitorArea> monitors = MonitorList();
    return monitors.empty() ? Platform::Monitors() : monitors;
  }
  std::optional<String> ConfigFolder(const String& name) override {
    const std::optional<String> appData = RoamingAppDataFolder();
    if (!appData) return std::nullopt;
    return *appData + "\\" + name;
  }
  int CallLater(std::uint32_t ms, std::function<void()> fn) override {
    return calls_.CallLater(ms, std::move(fn));
  }
  void CancelCall(int id) override { calls_.Cancel(id); }
  void PostFromAnyThread(std::function<void()> fn) override { calls_.Post(std::move(fn)); }
  std::optional<String> PicturesFolder() override { return win32::PicturesFolder(); }
  std::optional<std::string> EncodePng(const Pixels& picture) override {
    return win32::EncodePng(picture);
  }
  bool PutPictureOnClipboard(const Pixels& picture) override { return clipboard_.Put(picture); }
  bool OpenFolderView(const String& folder) override { return win32::OpenFolderView(folder); }

 private:
  // Declared first: torn down last, after everything else of the platform.
  OleSession ole_;
  ProcessAudio audio_;
  MessagePump pump_;
  Win32UrlCache urlCache_;
  Win32HotKeys hotKeys_;
  LoopCalls calls_;
  PictureClipboard clipboard_;
  bool emulationSet_ = false;
};

}  // namespace

}  // namespace ui::win32

std::unique_ptr<ui::Platform> ui::CreateDefaultPlatform() {
  return std::make_unique<win32::Win32Platform>();
}
