#pragma once
// The GTK 3 / WebKitGTK platform.
#include <memory>

#include "platform/gtk/GlobalKeys.h"
#include "platform/gtk/LoopCalls.h"
#include "platform/gtk/Pictures.h"
#include "platform/gtk/Runtime.h"
#include "platform/gtk/WebsiteCache.h"
#include "platform/posix/AnsiCodec.h"
#include "platform/posix/FolderTree.h"
#include "ui/platform/Platform.h"

namespace ui::gtk {

class DesktopNotices;
class NotifierWatch;

class GtkPlatform : public Platform {
 public:
  // Opens the display; raises ui::Exception when there is none.
  GtkPlatform();
  ~GtkPlatform() override;

  std::unique_ptr<NativeWindow> CreateNativeWindow(NativeHost& host, NativeWindow* parent,
                                                   const NativeStyle& style) override;
  std::unique_ptr<NativeForm> CreateNativeForm(NativeHost& host, const NativeStyle& style) override;
  std::unique_ptr<NativeBrowser> CreateNativeBrowser(NativeHost& host, BrowserHost& events,
                                                     NativeWindow& parent) override;
  void RunMessageLoop(const MessageFilter& filter) override;
  void Quit() override;
  void ProcessMessages() override;
  TRect WorkArea() override;
  TSize ScreenSize() override;
  std::uint32_t TickCount() override;
  std::int16_t KeyState(int virtualKey) override;
  TPoint CursorPos() override;
  std::string ToAnsi(const String& text) override;
  String FromAnsi(const std::string& bytes) override;
  String LowerCase(const String& text) override;
  void ShowMessageBox(const String& title, const String& text, MessageKind kind) override;
  bool IsChild(NativeHandle parent, NativeHandle child) override;
  bool DialogMessage(NativeHandle window, TMsg& msg) override;

  bool NotificationAreaAvailable() override;
  std::unique_ptr<NativeTrayIcon> CreateTrayIcon(TrayIconHost& host) override;
  std::unique_ptr<NativePopupMenu> CreatePopupMenu(PopupMenuHost& host) override;
  UrlCacheApi& UrlCache() override { return cache_; }
  std::optional<String> FlashStorageFolder() override;
  FolderRemoval RemoveFolderTree(const String& path) override {
    return RemovePosixFolderTree(path);
  }
  void DebugOutput(const std::string& text) override;
  bool AudioMuted() override;
  void SetAudioMuted(bool muted) override;
  void EndingProcess() override;
  int TakeGlobalKey(std::uint32_t modifiers, std::uint32_t virtualKey,
                    std::function<void()> handler) override {
    return globalKeys_.Take(modifiers, virtualKey, std::move(handler));
  }
  void ReleaseGlobalKey(int id) override { globalKeys_.Release(id); }
  std::optional<String> ConfigFolder(const String& name) override;
  int CallLater(std::uint32_t ms, std::function<void()> fn) override {
    return calls_.CallLater(ms, std::move(fn));
  }
  void CancelCall(int id) override { calls_.Cancel(id); }
  void PostFromAnyThread(std::function<void()> fn) override { calls_.Post(std::move(fn)); }
  std::optional<String> PicturesFolder() override { return PicturesFolderPath(); }
  std::optional<std::string> EncodePng(const Pixels& picture) override { return PngOf(picture); }
  bool PutPictureOnClipboard(const Pixels& picture) override { return PutOnClipboard(picture); }
  bool OpenFolderView(const String& folder) override { return ShowFolder(folder); }

 private:
  // Made when the notification area is first asked about; icons share it.
  const std::shared_ptr<NotifierWatch>& Notifier();

  std::unique_ptr<Runtime> runtime_;
  std::shared_ptr<NotifierWatch> notifier_;
  // Follows the desktop's notification service from the start, so that the first notice
  // finds it known.
  std::shared_ptr<DesktopNotices> notices_;
  AnsiCodec codec_;
  WebsiteCache cache_;
  // Let go at the latest with the platform; GTK's display stays open until the process ends.
  GlobalKeys globalKeys_;
  LoopCalls calls_;
};

}  // namespace ui::gtk
