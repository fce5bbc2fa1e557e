#pragma once
// An in-memory platform for tests: a fixed screen, windows that remember what they were told,
// a queue of input that tests post into, scripted pages and recorded calls. It is a real
// backend: the form library runs on it unchanged, and input reaches it through the typed calls
// the GTK backend makes (a key with the modifiers around it, a press at a screen point, a close
// asked for), offered to the application's hook as the library's messages first.
// What it supports and lacks: README.md beside this file.
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

#include "platform/headless/HeadlessBrowser.h"
#include "platform/headless/HeadlessShell.h"
#include "platform/headless/HeadlessUrlCache.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/headless/LoopCalls.h"
#include "platform/posix/FolderTree.h"
#include "ui/platform/Platform.h"

namespace headless {

using namespace ui;

struct MessageBoxRecord {
  String title;
  String text;
  MessageKind kind;
};

// A key taken from the whole desktop and not yet released.
struct GlobalKeyRecord {
  int id;
  std::uint32_t modifiers;
  std::uint32_t virtualKey;
  std::function<void()> handler;
};

// A system move or resize that a press started (the part of the window pressed).
struct DragRecord {
  HeadlessWindow* window;
  WindowPart part;
};

// What the user does with a mouse button at a point.
enum class MouseAction { Down, DoubleClick, Up };

// The modifier keys held around a key; each is a key of its own on the keyboard.
struct KeyModifiers {
  bool control = false;
  bool shift = false;
  bool alt = false;
};

class HeadlessPlatform : public Platform {
 public:
  HeadlessPlatform();
  ~HeadlessPlatform() override;
  // The platform in use, when it is a headless one.
  static HeadlessPlatform& Current();

  // Platform
  std::unique_ptr<NativeWindow> CreateNativeWindow(NativeHost& host, NativeWindow* parent,
                                                   const NativeStyle& style) override;
  std::unique_ptr<NativeForm> CreateNativeForm(NativeHost& host, const NativeStyle& style) override;
  std::unique_ptr<NativeBrowser> CreateNativeBrowser(NativeHost& host, BrowserHost& events,
                                                     NativeWindow& parent) override;
  void RunMessageLoop(const MessageFilter& filter) override;
  void Quit() override { quit_ = true; }
  void ProcessMessages() override;
  int PixelsPerInch() override { return pixelsPerInch_; }
  TRect WorkArea() override { return workArea_; }
  TSize ScreenSize() override { return screen_; }
  std::uint32_t TickCount() override { return tick_; }
  std::int16_t KeyState(int virtualKey) override;
  TPoint CursorPos() override { return cursor_; }
  std::string ToAnsi(const String& text) override;
  String FromAnsi(const std::string& bytes) override;
  String LowerCase(const String& text) override;
  void ShowMessageBox(const String& title, const String& text, MessageKind kind) override;
  bool IsChild(NativeHandle parent, NativeHandle child) override;
  // Processes (dispatches) a key message aimed at window or a window inside it.
  bool DialogMessage(NativeHandle window, TMsg& msg) override;
  bool NotificationAreaAvailable() override { return notificationArea_; }
  std::unique_ptr<NativeTrayIcon> CreateTrayIcon(TrayIconHost& host) override;
  std::unique_ptr<NativePopupMenu> CreatePopupMenu(PopupMenuHost& host) override;
  UrlCacheApi& UrlCache() override { return Cache; }
  std::optional<String> FlashStorageFolder() override { return FlashFolder; }
  FolderRemoval RemoveFolderTree(const String& path) override {
    return RemovePosixFolderTree(path);
  }
  void DebugOutput(const std::string& text) override { DebugTexts.push_back(text); }
  bool AudioMuted() override { return AudioDevice && Muted; }
  void SetAudioMuted(bool muted) override {
    if (AudioDevice) Muted = muted;
  }
  int TakeGlobalKey(std::uint32_t modifiers, std::uint32_t virtualKey,
                    std::function<void()> handler) override;
  void ReleaseGlobalKey(int id) override;
  std::vector<MonitorArea> Monitors() override {
    if (MonitorList.empty()) return Platform::Monitors();
    return MonitorList;
  }
  std::optional<String> ConfigFolder(const String& name) override {
    if (!SettingsBase) return std::nullopt;
    return *SettingsBase + "/" + name;
  }
  // Says on stderr how many desktop-wide keys are still held, for tests of a process's end.
  void EndingProcess() override;
  int CallLater(std::uint32_t ms, std::function<void()> fn) override {
    return calls_.CallAt(tick_ + ms, std::move(fn));
  }
  void CancelCall(int id) override { calls_.Cancel(id); }
  void PostFromAnyThread(std::function<void()> fn) override { calls_.Post(std::move(fn)); }
  // Moves the clock on by ms, running each later call as its time comes (at its own tick)
  // and what is queued meanwhile.
  void AdvanceTime(std::uint32_t ms);
  // Later calls still waiting for their time.
  std::size_t WaitingCalls() const { return calls_.Waiting(); }

  // ---- pictures (the screenshot key; platform/headless/HeadlessPictures.cpp) ----
  std::optional<String> PicturesFolder() override { return PicturesBase; }
  // A stand-in for a PNG encoder (tests read it back with DecodeStandIn); never shipped.
  std::optional<std::string> EncodePng(const Pixels& picture) override;
  bool PutPictureOnClipboard(const Pixels& picture) override;
  bool OpenFolderView(const String& folder) override;
  LocalTime LocalTimeNow() override { return Clock ? *Clock : Platform::LocalTimeNow(); }
  // The pictures folder the desktop names; nothing: none.
  std::optional<String> PicturesBase;
  // The local time the client reads; nothing: the machine's.
  std::optional<LocalTime> Clock;
  // The encoder fails; a call on the encoding thread while it encodes (to hold it up).
  std::atomic<bool> EncoderFails{false};
  std::function<void()> WhileEncoding;
  // The threads that encoded a picture, in order.
  std::vector<std::thread::id> EncodeThreads();
  static std::optional<Pixels> DecodeStandIn(const std::string& bytes);
  // What went on the clipboard: each picture's size and its first and last pixel.
  struct ClipboardPicture {
    int width, height;
    std::uint32_t first, last;
  };
  std::vector<ClipboardPicture> Clipboard;
  // Folders shown in the file manager; without one nothing opens.
  std::vector<String> FoldersOpened;
  bool FileManager = true;

 private:
  std::mutex encodeLock_;
  std::vector<std::thread::id> encodeThreads_;

 public:
  // ---- end pictures ----

  // ---- for tests ----
  // Another program holds every desktop-wide key: taking one fails.
  bool GlobalKeysHeldElsewhere = false;
  const std::vector<GlobalKeyRecord>& GlobalKeys() const { return globalKeys_; }
  // The user presses a desktop-wide key wherever the keyboard is: false when none of ours.
  bool PressGlobalKey(std::uint32_t modifiers, std::uint32_t virtualKey);
  void SetWorkArea(TRect r) { workArea_ = r; }
  void SetScreenSize(TSize s) { screen_ = s; }
  // The main monitor's pixels per inch: what forms made from now on are laid out at.
  void SetPixelsPerInch(int ppi) { pixelsPerInch_ = ppi; }
  void SetTickCount(std::uint32_t t) { tick_ = t; }
  void SetKeyDown(int virtualKey, bool down) { keys_[virtualKey] = down; }
  // An iconv name such as "CP936" or "CP1252".
  void SetAnsiCodePage(const String& name) { codePage_ = name; }
  void SetCursorPos(TPoint p) { cursor_ = p; }

  void SetNotificationArea(bool available) { notificationArea_ = available; }
  // Messages the dialog manager processed, in order.
  std::vector<TMsg> DialogMessages;
  HeadlessUrlCache Cache;
  std::optional<String> FlashFolder;
  // Where ConfigFolder's folders are; nothing (the default): no settings are kept.
  std::optional<String> SettingsBase;
  // The monitors; empty (the default): the one of the work area and the main density.
  std::vector<MonitorArea> MonitorList;
  std::vector<std::string> DebugTexts;
  // The process's sound as the system's mixer holds it; a player may have muted it there.
  bool AudioDevice = true;
  bool Muted = false;
  const std::vector<HeadlessTrayIcon*>& TrayIcons() const { return trayIcons_; }
  // Every popup menu opened, in order; the last one stays open until chosen from or dismissed.
  const std::vector<MenuRecord>& MenusShown() const { return menusShown_; }
  bool MenuOpen() const { return openMenu_ != nullptr; }
  // The user picks the item at index of the open menu (its handler runs), or closes it.
  void ChooseMenuItem(int index);
  void DismissMenu() { openMenu_ = nullptr; }

  // A message as a Win32 queue would hold it (one GTK never reports, such as WM_CHAR): offered
  // to the hook, then handed to its window's procedure as it stands.
  void Post(const TMsg& msg) { queue_.push_back(msg); }
  // The user presses and releases a key with modifiers held: each modifier's key-down, the
  // key's down and up, the modifiers' key-ups, as a keyboard reports them. to is the window
  // they are aimed at; null for the one that has the focus when the loop takes them.
  void PressKey(int virtualKey, KeyModifiers held = {}, NativeHandle to = nullptr);
  // One half of a key press. A key-down of a key that is already down is an auto-repeat.
  void KeyDown(int virtualKey, NativeHandle to = nullptr) { PostKey(virtualKey, true, to); }
  void KeyUp(int virtualKey, NativeHandle to = nullptr) { PostKey(virtualKey, false, to); }
  // Posts a press and release at a screen point to whatever window shows there, as the window
  // system would; returns that window or nullptr when the point is a hole or the desktop.
  HeadlessWindow* ClickAt(TPoint screen, MouseButton button = MouseButton::Left);
  // Posts one mouse action at a screen point to the window there.
  HeadlessWindow* MouseAt(TPoint screen, MouseAction action,
                          MouseButton button = MouseButton::Left);
  // The innermost visible window at a screen point; the colour key of a form lets it through.
  HeadlessWindow* WindowAt(TPoint screen) const;
  bool LoopEndedByQuit() const { return quit_; }
  void ResetQuit() { quit_ = false; }

  const std::vector<MessageBoxRecord>& MessageBoxes() const { return boxes_; }
  void ClearMessageBoxes() { boxes_.clear(); }
  const std::vector<DragRecord>& Drags() const { return drags_; }
  // Every window alive, oldest first.
  const std::vector<HeadlessWindow*>& Windows() const { return windows_; }
  HeadlessWindow* Find(NativeHandle h) const;
  // The browser whose window has this handle.
  HeadlessBrowser* FindBrowser(NativeHandle h) const;
  const std::vector<HeadlessBrowser*>& Browsers() const { return browsers_; }

  // Pages the scripted browsers load, by address; other addresses load a plain page.
  std::map<String, PageSpec> Pages;
  // When set, making a browser control raises what this raises (any thrown value).
  std::function<void()> BrowserCreationFault;
  // Scripts run in pages (code, language), in order.
  std::vector<std::pair<String, String>> ScriptsRun;

  // Internal, for the headless windows.
  void Register(HeadlessWindow* w) { windows_.push_back(w); }
  void Unregister(HeadlessWindow* w);
  void RecordDrag(HeadlessWindow* w, WindowPart part) { drags_.push_back({w, part}); }
  void RegisterBrowser(HeadlessBrowser* b) { browsers_.push_back(b); }
  void UnregisterBrowser(HeadlessBrowser* b) { std::erase(browsers_, b); }
  void RegisterTrayIcon(HeadlessTrayIcon* t) { trayIcons_.push_back(t); }
  void UnregisterTrayIcon(HeadlessTrayIcon* t) { std::erase(trayIcons_, t); }
  void MenuOpened(HeadlessPopupMenu* menu, MenuRecord record);
  void MenuGone(HeadlessPopupMenu* menu);
  // What the window system tells window's host from the queue, as GTK reports a window's
  // signals (a close asked for, a move or resize by the user); nothing when window is gone.
  void Report(NativeHandle window, std::function<void(NativeHost&)> report) {
    queue_.push_back(WindowReport{window, std::move(report)});
  }

 private:
  struct PointerInput {
    NativeHandle window;
    MouseAction action;
    MouseButton button;
    TPoint client;
    TPoint screen;
    std::uint32_t time;
  };
  struct WindowReport {
    NativeHandle window;
    std::function<void(NativeHost&)> report;
  };
  using Queued = std::variant<TMsg, KeyInput, PointerInput, WindowReport>;
  void PostKey(int virtualKey, bool down, NativeHandle to);
  // Whether the application's hook handled msg.
  bool Hooked(const MessageFilter* filter, TMsg& msg);
  void Deliver(TMsg& msg, const MessageFilter* filter);
  void Deliver(KeyInput& key, const MessageFilter* filter);
  void Deliver(const PointerInput& input, const MessageFilter* filter);
  void Deliver(const WindowReport& report, const MessageFilter* filter);
  void Dispatch(TMsg& msg);
  std::vector<GlobalKeyRecord> globalKeys_;
  int nextGlobalKey_ = 1;
  void Drain(const MessageFilter* filter);
  LoopCalls calls_;
  std::deque<Queued> queue_;
  std::vector<HeadlessWindow*> windows_;
  std::vector<HeadlessBrowser*> browsers_;
  std::vector<MessageBoxRecord> boxes_;
  std::vector<HeadlessTrayIcon*> trayIcons_;
  std::vector<MenuRecord> menusShown_;
  HeadlessPopupMenu* openMenu_ = nullptr;
  bool notificationArea_ = true;
  std::vector<DragRecord> drags_;
  std::map<int, bool> keys_;
  MessageFilter filter_;
  TRect workArea_{0, 0, 1920, 1040};
  TSize screen_{1920, 1080};
  int pixelsPerInch_ = 96;
  std::uint32_t tick_ = 100000;
  TPoint cursor_;
  String codePage_ = "CP936";
  bool quit_ = false;
};

}  // namespace headless
