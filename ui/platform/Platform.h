#pragma once
// The one narrow interface through which ui/ reaches a backend (Win32, GTK, headless).
// Window classes never see it; ui/ controls call it, backends implement it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ui/Automation.h"
#include "ui/Exception.h"
#include "ui/FolderRemoval.h"
#include "ui/LifeToken.h"
#include "ui/Messages.h"
#include "ui/Monitor.h"
#include "ui/Navigation.h"
#include "ui/PageOperations.h"
#include "ui/UrlCache.h"
#include "ui/WindowStyle.h"
#include "ui/platform/CanvasImpl.h"
#include "ui/platform/NativeInput.h"

namespace ui {

// Callbacks from a backend into a windowed control (each TWinControl has one, ui/WinControl.cpp).
// A backend reports what happened through the typed calls; they build the message the window
// procedure sees, once, here in ui/ (ui/NativeInput.cpp). The Win32 backend hands its real
// messages straight to NativeMessage instead: this is where the two paths meet.
class NativeHost {
 public:
  // The window procedure, with a Win32 message.
  virtual void NativeMessage(TMessage& message) = 0;
  // Paints the window's own surface (the parts not covered by child windows).
  virtual void NativePaint(CanvasImpl& canvas, const TRect& dirty) = 0;

  // Which part of the window a screen point is over; asked before acting on a press on the
  // window's own surface.
  WindowPart NativeHitTest(TPoint screen);
  // A key pressed or released in the window (key.window), after the application's hook had it
  // (KeyMessage) and did not handle it.
  void NativeKey(const KeyInput& key);
  // Mouse input over the client area, at client points.
  void NativeMouseDown(MouseButton button, bool doubleClick, TPoint client, MouseState state);
  void NativeMouseUp(MouseButton button, TPoint client, MouseState state);
  void NativeMouseMove(TPoint client, MouseState state);
  void NativeMouseLeave();
  // A right press on a part other than the client area (the caption's menu).
  void NativeNonClientRightDown(WindowPart part, bool doubleClick, TPoint screen);
  // The user or the window manager changed the bounds.
  void NativeMoved(TPoint topLeft);
  void NativeResized(TSize size);
  // The user asks the window manager to close the form.
  void NativeCloseRequested();
  // The form is now on a monitor of another density: it takes that density and the suggested
  // bounds (screen coordinates, at the new density). Not a message: forms alone act on it, and
  // the Win32 backend reads the system's WM_DPICHANGED itself. Other windows ignore it.
  virtual void NativeDensityChanged(int /*pixelsPerInch*/, const TRect& /*suggested*/) {}
  void NativeFocusChanged(bool focused);
  // The standard controls: a button or check box was clicked, an edit's text changed, a list
  // box's selection changed. control is the control's handle.
  void NativeClicked(NativeHandle control);
  void NativeTextChanged(NativeHandle control);
  void NativeSelectionChanged(NativeHandle control);

 protected:
  ~NativeHost() = default;
};

// Every native window: forms, panels, the standard controls and the browser's window.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  NativeKind Kind() const { return kind_; }
  virtual NativeHandle Handle() const = 0;
  // Parent client coordinates; screen coordinates for forms.
  virtual void SetBounds(const TRect& r) = 0;
  // Current bounds as the window system has them (the user may have moved a form).
  virtual TRect GetBounds() const = 0;
  virtual void SetVisible(bool visible) = 0;
  // Form caption, button or check box caption, edit text.
  virtual void SetText(const String& text) = 0;
  virtual String GetText() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual void SetColor(Rgb color) = 0;
  virtual void SetFont(const TFont& font) = 0;
  virtual void Invalidate() = 0;
  // Paints what is invalid now.
  virtual void Update() = 0;
  // A canvas that draws on the window's own surface right away, outside of a paint.
  virtual std::unique_ptr<CanvasImpl> CreateCanvas() = 0;
  virtual void SetFocus() = 0;
  virtual bool Focused() const = 0;
  // While captured, mouse input goes to this window wherever the pointer is.
  virtual void SetCapture(bool capture) = 0;
  virtual void BringToFront() = 0;
  // The system's own handling of a message the control did not handle (DefWindowProc on
  // Win32). Unless a backend has its own: WM_NCHITTEST answers HTCLIENT, WM_SYSCOMMAND
  // SC_MOVE or SC_SIZE starts BeginSystemDrag, everything else is ignored.
  virtual void DefaultHandler(TMessage& message);
  // Starts the system's interactive move or resize of the form this window is in, from the
  // current pointer position, as if that part of a system frame had been pressed.
  virtual void BeginSystemDrag(WindowPart part) = 0;

  // The values of check boxes and list boxes; any other window raises NotSupported.
  void SetChecked(bool checked);
  bool GetChecked() const;
  void SetItems(const std::vector<String>& items);
  // List boxes: every row this many pixels high; 0 for the platform's own height.
  void SetItemHeight(int height);

 protected:
  // backend names the backend in what NotSupported says.
  NativeWindow(NativeKind kind, const char* backend) : kind_(kind), backend_(backend) {}
  // Raises NotSupported for an operation this window cannot do.
  [[noreturn]] void Unsupported(const String& operation) const;
  // Reached only on a window of the kind that has the value.
  virtual void WriteChecked(bool /*checked*/) {}
  virtual bool ReadChecked() const { return false; }
  virtual void WriteItems(const std::vector<String>& /*items*/) {}
  virtual void WriteItemHeight(int /*height*/) {}

 private:
  NativeKind kind_;
  const char* backend_;
};

// A top-level window.
class NativeForm : public NativeWindow {
 public:
  using NativeWindow::NativeWindow;
  // Pixels painted exactly in this colour are invisible and let the mouse through.
  virtual void SetColorKey(std::optional<Rgb> key) = 0;
  // wsMinimized minimises; wsNormal restores a minimised form and leaves any other alone.
  virtual void SetWindowState(TWindowState state) = 0;
  virtual TWindowState WindowState() const = 0;
  // owner null: a taskbar button of its own, minimised and hidden on its own. Otherwise owned
  // by that form: no taskbar button (unless appWindow), goes with its owner when that is
  // minimised. The same as NativeStyle::owner/appWindow, after creation.
  virtual void SetOwner(NativeHandle owner, bool appWindow) = 0;
  // Runs a nested loop until EndModal; disables the other forms meanwhile. The form may be
  // destroyed while the loop runs: the loop then ends and touches nothing of it.
  virtual void RunModal() = 0;
  virtual void EndModal() = 0;
  // The pointer's shape over the whole form, its child windows included; shown at once, so
  // that work done without returning to the loop still shows it.
  virtual void SetCursor(TCursor cursor) = 0;
  // The pixels per inch of the monitor the window is on, as the window system has it.
  virtual int PixelsPerInch() const { return 96; }
  // The size the user may shrink the window to, after creation (the form was laid out again).
  virtual void SetMinSize(TSize /*minSize*/) {}
};

class NativeBrowser;

// A notification a page asks to show, as its Notification API gives it.
struct PageNotice {
  int id = 0;
  String origin;  // of the document that shows it
  bool topDocument = true;
  String title, body, tag;
};

// A notification for the desktop to show.
struct DesktopNotice {
  int id = 0;  // the caller's, never 0
  String title, body;
};

// What happens in a browser control, reported to TWebBrowser as it happens. topFrame: the
// event is the page's own, not one of its frames'.
class BrowserHost {
 public:
  // The library's verdict on a navigation the engine is about to make, which the engine
  // applies: the rules of ui/Navigation.h, with DecideNavigation asked where they leave it to
  // the window. asking is the browser that asks (null where an engine's events are tried
  // without one): its Navigate or Stop meanwhile supersedes the navigation, and the handler
  // may destroy it.
  NavigationVerdict NavigationAsked(NativeBrowser* asking, const PageNavigation& navigation);
  // The window's handler, before the engine loads an address. It sees its own copy of the
  // request; only cancel goes back.
  virtual void DecideNavigation(const NavigationRequest& request, bool topFrame, bool& cancel) = 0;
  // The address's document has replaced the previous one.
  virtual void NavigationCommitted(const String& url, bool topFrame) = 0;
  // The document and what it loads are complete.
  virtual void NavigationFinished(const String& url, bool topFrame) = 0;
  // The engine stopped loading, finished, failed or stopped.
  virtual void DownloadComplete() = 0;
  virtual void TitleChanged(const String& text) = 0;
  // Ctrl and the wheel over the page, steps away from the reader (zoom in) or toward (out);
  // a backend whose messages reach the application's hook reports nothing here.
  virtual void ZoomWheel(int /*steps*/) {}
  // The page's desktop notifications (its Notification API). Whether a document of origin
  // (scheme://host[:port]) may show them; topDocument false for a frame's. Asked without a
  // question to the player; refused unless the window allows it.
  virtual bool NotificationsAllowed(const String& /*origin*/, bool /*topDocument*/) {
    return false;
  }
  // An allowed page asks to show one; notice.id is the engine's, for NotificationClicked and
  // NotificationClosed on the browser.
  virtual void NotificationShown(const PageNotice& /*notice*/) {}
  // The page closed it (close()), or the page that showed it went away.
  virtual void NotificationWithdrawn(int /*id*/) {}

 protected:
  ~BrowserHost() = default;
};

// The browser control. It owns the child window it lives in; destroying the browser
// destroys that window.
class NativeBrowser {
 public:
  virtual ~NativeBrowser() = default;
  virtual NativeWindow& Window() = 0;
  // Each call, and each Stop, supersedes the navigation the engine is asking about meanwhile.
  // The first page over the placeholder takes its place in the history (HistoryEntryFor).
  void Navigate(const NavigationRequest& request);
  // The address alone, as a link would go there.
  void Navigate(const String& url) { Navigate(NavigationRequest{url}); }
  // The pending navigation ends.
  void Stop();
  virtual bool Busy() = 0;
  // The control's own Visible property (not the window's visibility).
  virtual void SetControlVisible(bool visible) = 0;
  virtual String LocationURL() = 0;
  // Requests to the current page (see ui/PageOperations.h): answered once, now or from the
  // main loop later, or never when the page does not answer or is replaced meanwhile.
  virtual void StylePage(const PageStyle& style, PageAnswerHandler done) = 0;
  virtual void RunScript(const String& script, PageAnswerHandler done) = 0;
  // An engine with an accelerator translation of its own (the in-place active object on
  // Win32) is offered key messages through these; an engine that takes its keys itself keeps
  // the defaults: nothing to offer keys to.
  virtual bool HasActiveObject() { return false; }
  // true when the key message was translated there.
  virtual bool TranslateAccel(const TMsg& /*msg*/) { return false; }
  // Whether the page keeps its timers at the rate it asks for while its window is hidden or
  // minimised (a game's keep-alive and automatic battles run on them); painting may still
  // pause. Off unless asked; a backend whose engine does not slow hidden pages ignores it.
  virtual void SetRunsWhileHidden(bool /*on*/) {}
  // The player's zoom of the page in percent, on top of what the display's scale gives it;
  // kept by the control for the pages it loads next (sent again where the engine forgets).
  virtual void SetPageZoom(int /*percent*/) {}
  // The page area as the player sees it now (the page's own pixels, not the window's ring), at
  // the display's pixels: a page area of W x H at scale 2 gives 2W x 2H. done runs once, now
  // or from the message loop later, with an empty picture when the engine gives none; never
  // after the browser is destroyed.
  virtual void CapturePage(std::function<void(Pixels)> done) { done({}); }
  // What the desktop did with a notification the page showed (BrowserHost::NotificationShown):
  // the page hears its click or close event.
  virtual void NotificationClicked(int /*id*/) {}
  virtual void NotificationClosed(int /*id*/) {}

 protected:
  // The engine's part of Navigate. entry ReplaceCurrent: the new page takes the current one's
  // place in the history; an engine that cannot do that keeps the entry, and the walk back to
  // the placeholder is refused instead (WalksBackToPlaceholder).
  virtual void Load(const NavigationRequest& request, HistoryEntry entry) = 0;
  virtual void StopLoading() = 0;
  // Expires with the browser: an engine's code after a handler (which may destroy it) looks.
  std::weak_ptr<const int> Life() const { return life_.Watch(); }

 private:
  friend class BrowserHost;
  unsigned requests_ = 0;  // Navigate and Stop calls, to spot a superseded navigation
  LifeToken life_;
};

// One item of a popup menu as the platform shows it.
struct NativeMenuItem {
  NativeMenuItem(String text = {}, String keys = {})
      : caption(std::move(text)), shortCut(std::move(keys)) {}
  String caption;
  String shortCut;  // shown beside the caption, e.g. "F5"; may be empty
  // A check item, with its mark shown while checked.
  bool checkable = false;
  bool checked = false;
  // A submenu. A menu's items are numbered in the order they are listed, each item's submenu
  // right after it: that number is what MenuItemChosen reports.
  std::vector<NativeMenuItem> items;
};

class PopupMenuHost {
 public:
  // The user picked the item at this index of the last Popup.
  virtual void MenuItemChosen(int index) = 0;

 protected:
  ~PopupMenuHost() = default;
};

class NativePopupMenu {
 public:
  virtual ~NativePopupMenu() = default;
  // Shows the menu at a screen point, kept on the screen; a choice comes to the host later
  // or before this returns, as the platform's menus work.
  virtual void Popup(const std::vector<NativeMenuItem>& items, TPoint screen) = 0;
};

class TrayIconHost {
 public:
  virtual void TrayClick() = 0;
  virtual void TrayDblClick() = 0;
  // Right click: where the icon's menu should open.
  virtual void TrayContextMenu(TPoint screen) = 0;
  // The icon's menu for a notification area that shows menus itself instead of asking for
  // TrayContextMenu; empty when the icon has none. TrayMenuItemChosen refers to the items
  // last given here.
  virtual std::vector<NativeMenuItem> TrayMenuItems() { return {}; }
  virtual void TrayMenuItemChosen(int /*index*/) {}
  // The player clicked a notification shown by Notify (id as given), or it was closed or
  // expired on the desktop.
  virtual void TrayNoticeClicked(int /*id*/) {}
  virtual void TrayNoticeClosed(int /*id*/) {}

 protected:
  ~TrayIconHost() = default;
};

class NativeTrayIcon {
 public:
  virtual ~NativeTrayIcon() = default;
  virtual void SetIcon(const Pixels& icon) = 0;
  virtual void SetHint(const String& hint) = 0;
  virtual void SetVisible(bool visible) = 0;
  // A desktop notification with the client's icon and name, title and body shown as plain
  // text. replaces: the id of one shown earlier that this one takes the place of, 0 for none.
  // False, and nothing shown, when the desktop has no notification service now.
  virtual bool Notify(const DesktopNotice& /*notice*/, int /*replaces*/) { return false; }
  // Takes a notification shown by Notify off the desktop (the client ends, or the page closed it).
  virtual void Withdraw(int /*id*/) {}
};

// The application's message hook; returns true when the message is handled and must not be
// translated or dispatched.
using MessageFilter = std::function<bool(TMsg&)>;

enum class MessageKind { Error, Information };

class Platform {
 public:
  virtual ~Platform() = default;
  // A child window (panel, edit, button, check box, list box) in parent's client area.
  virtual std::unique_ptr<NativeWindow> CreateNativeWindow(NativeHost& host, NativeWindow* parent,
                                                           const NativeStyle& style) = 0;
  // A top-level window; style.kind is NativeKind::Form.
  virtual std::unique_ptr<NativeForm> CreateNativeForm(NativeHost& host,
                                                       const NativeStyle& style) = 0;
  virtual std::unique_ptr<NativeBrowser> CreateNativeBrowser(NativeHost& host, BrowserHost& events,
                                                             NativeWindow& parent) = 0;
  // Runs the message loop until Quit, passing every queued input message through filter.
  virtual void RunMessageLoop(const MessageFilter& filter) = 0;
  virtual void Quit() = 0;
  // Handles what is pending without waiting.
  virtual void ProcessMessages() = 0;
  // The pixels per inch a new form is laid out at: the main monitor's, as the window system
  // has it. 96 where the window system scales windows itself.
  virtual int PixelsPerInch() { return 96; }
  // The desktop work area (screen without taskbars/panels).
  virtual TRect WorkArea() = 0;
  virtual TSize ScreenSize() = 0;
  virtual std::uint32_t TickCount() = 0;
  // Key state as GetKeyState reports it: negative while the key is down.
  virtual std::int16_t KeyState(int virtualKey) = 0;
  virtual TPoint CursorPos() = 0;
  // Conversion to and from the system's ANSI code page; unmappable characters are replaced.
  virtual std::string ToAnsi(const String& text) = 0;
  virtual String FromAnsi(const std::string& bytes) = 0;
  // Locale-aware lower-casing.
  virtual String LowerCase(const String& text) = 0;
  // A modal message box.
  virtual void ShowMessageBox(const String& title, const String& text, MessageKind kind) = 0;
  // Whether handle is child or a descendant of parent.
  virtual bool IsChild(NativeHandle parent, NativeHandle child) = 0;
  // The dialog manager of window (IsDialogMessage on Win32) offered a queued key message: true
  // when the message was aimed at window or a window inside it and has been processed (and,
  // where the target wants it, delivered) there. Added for the application's message hook;
  // a backend without a dialog manager keeps this default.
  virtual bool DialogMessage(NativeHandle /*window*/, TMsg& /*msg*/) { return false; }

  // Each a factory of its own small interface, so that a backend that cannot provide one
  // raises NotSupported from it and nothing else changes.
  // Whether the desktop shows notification-area icons now; without one a window hidden to
  // the notification area could not be brought back.
  virtual bool NotificationAreaAvailable() = 0;
  virtual std::unique_ptr<NativeTrayIcon> CreateTrayIcon(TrayIconHost& host) = 0;
  virtual std::unique_ptr<NativePopupMenu> CreatePopupMenu(PopupMenuHost& host) = 0;
  // The embedded browser's URL cache.
  virtual UrlCacheApi& UrlCache() = 0;
  // Where the old browser plug-in keeps its local storage for this user; nothing where the
  // platform has no such place (a backend may also answer nothing when the folder is absent).
  virtual std::optional<String> FlashStorageFolder() = 0;
  // Removes a folder with everything in it.
  virtual FolderRemoval RemoveFolderTree(const String& path) = 0;
  // A trace text for a debugger (OutputDebugString on Win32).
  virtual void DebugOutput(const std::string& text) = 0;
  // The sound of this process's pages, and only theirs: muted or not. Without an audio
  // device muting does nothing and the sound reads as not muted.
  virtual bool AudioMuted() = 0;
  virtual void SetAudioMuted(bool muted) = 0;
  // The process ends now, with no destructor run: whatever the backend started that would
  // outlive it (helper processes) is ended first.
  virtual void EndingProcess() {}
  // A key taken from the whole desktop (virtual key, MOD_ bits): handler runs from the message
  // loop whichever program has the keyboard. 0 when it cannot be taken (another program holds
  // it, or the desktop has no such thing): the client then works without it.
  virtual int TakeGlobalKey(std::uint32_t /*modifiers*/, std::uint32_t /*virtualKey*/,
                            std::function<void()> /*handler*/) {
    return 0;
  }
  virtual void ReleaseGlobalKey(int /*id*/) {}
  // Where this user's own settings of a client named name ("Talvor-15") are kept, UTF-8; not
  // made here. Nothing where the platform keeps none: settings then last for the run.
  virtual std::optional<String> ConfigFolder(const String& /*name*/) { return std::nullopt; }
  // Every monitor's work area (screen coordinates) and pixels per inch, the main one first.
  virtual std::vector<MonitorArea> Monitors() { return {{WorkArea(), PixelsPerInch()}}; }

  // Runs fn once from the message loop, no sooner than ms milliseconds from now. The id is
  // never 0; CancelCall before fn ran keeps it from running (an id that ran is ignored).
  virtual int CallLater(std::uint32_t ms, std::function<void()> fn) = 0;
  virtual void CancelCall(int id) = 0;
  // Safe from any thread: fn runs from the message loop soon, in the order posted. What is
  // still waiting when the platform goes is dropped unrun.
  virtual void PostFromAnyThread(std::function<void()> fn) = 0;

  // Pictures (the screenshot key).
  // The player's pictures folder (UTF-8), as the desktop names it; not made here.
  virtual std::optional<String> PicturesFolder() { return std::nullopt; }
  // The picture as PNG bytes, by the system's own encoder; nothing when it fails. Safe from any
  // thread, so that a large picture is encoded off the message loop.
  virtual std::optional<std::string> EncodePng(const Pixels& /*picture*/) { return std::nullopt; }
  // Puts the picture on the clipboard; false when the clipboard would not take it.
  virtual bool PutPictureOnClipboard(const Pixels& /*picture*/) { return false; }
  // Opens folder in the system's file manager; false when nothing would open it.
  virtual bool OpenFolderView(const String& /*folder*/) { return false; }
  // The local time now (the C library's clock and zone unless a backend keeps its own).
  virtual LocalTime LocalTimeNow();
};

// What a backend raises for an operation it cannot do, e.g. NotSupported("GTK", "SetItems on
// a panel"): "The GTK backend cannot do SetItems on a panel."
class NotSupported : public Exception {
 public:
  NotSupported(const String& backend, const String& operation)
      : Exception("The " + backend + " backend cannot do " + operation + ".") {}
};

// Made by the backend linked into the executable.
std::unique_ptr<Platform> CreateDefaultPlatform();

// The platform in use; set once by the application object.
Platform& CurrentPlatform();
void SetCurrentPlatform(std::unique_ptr<Platform> platform);

}  // namespace ui
