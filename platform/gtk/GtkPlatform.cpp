// The GTK 3 / WebKitGTK backend.
// What it supports and what it lacks: README.md beside this file.
#include "platform/gtk/GtkPlatform.h"

#include <gtk/gtk.h>
#include <malloc.h>

#include "platform/gtk/ControlWindows.h"
#include "platform/gtk/DesktopNotices.h"
#include "platform/gtk/EventLoop.h"
#include "platform/gtk/FormWindow.h"
#include "platform/gtk/MessageBox.h"
#include "platform/gtk/NotifierWatch.h"
#include "platform/gtk/PageAudio.h"
#include "platform/gtk/PopupMenu.h"
#include "platform/gtk/StartupTrace.h"
#include "platform/gtk/TrayIcon.h"
#include "platform/gtk/WebContext.h"
#include "platform/gtk/WebKitBrowser.h"
#include "platform/posix/ChildProcesses.h"
#include "ui/Exception.h"

namespace ui::gtk {

namespace {

constexpr char kLogDomain[] = "talvor";
constexpr int VK_CAPITAL = 0x14, VK_NUMLOCK = 0x90;
// Bounds one ProcessMessages call: some sources (idle ones) are always pending.
constexpr int kMaxIterations = 1000;
constexpr int kLargeBlockBytes = 256 * 1024;
// A helper that still runs this long after its views and context are gone is not listening.
constexpr std::chrono::milliseconds kHelperGrace{100};

// WebKit's web, network and GPU processes, also after an upgrade replaced their file.
bool IsEngineHelper(const std::string& exe) {
  const std::size_t slash = exe.rfind('/');
  return exe.compare(slash == std::string::npos ? 0 : slash + 1, 6, "WebKit") == 0;
}

WidgetCore& SurfaceOf(NativeWindow* parent) {
  WidgetCore* core = parent ? WidgetCore::FromHandle(parent->Handle()) : nullptr;
  if (!core || !core->container)
    throw Exception("A control needs a form or a panel as its parent window.");
  return *core;
}

GdkMonitor* PrimaryMonitor() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* m = gdk_display_get_primary_monitor(display);
  return m ? m : gdk_display_get_monitor(display, 0);
}

}  // namespace

GtkPlatform::GtkPlatform() : codec_(AnsiCodec::LocaleCharset()) {
  TraceStartup("backend");
  // A fixed threshold: glibc's own rises to the largest block freed so far, after which the
  // pages' backing stores and our skins' paint buffers come and go inside the heap, which then
  // never shrinks. With a fixed one they are mapped apart and given back whole when freed.
  mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
  if (!gtk_init_check(nullptr, nullptr)) throw Exception("无法连接到图形显示。");
  runtime_ = std::make_unique<Runtime>();
  notices_ = std::make_shared<DesktopNotices>();
  InstallEventHandler();
  TraceStartup("gtk-ready");
  // While the forms load, the web process starts (see WebContext::StartWebProcess).
  runtime_->Web().StartWebProcess();
}

GtkPlatform::~GtkPlatform() {
  RemoveEventHandler();
  runtime_.reset();
  // The views and the context are gone, so a helper has been told to end; one that is too busy
  // to notice must not go on spending the player's CPU and network after the client.
  EndChildProcesses(IsEngineHelper, kHelperGrace);
}

void GtkPlatform::EndingProcess() {
  notices_->Flush();  // the withdrawals of the client's notifications
  // The views still hold their helpers, which would learn of our end only once they next look;
  // nothing of ours is left for them to do.
  EndChildProcesses(IsEngineHelper, std::chrono::milliseconds(0));
}

std::unique_ptr<NativeWindow> GtkPlatform::CreateNativeWindow(NativeHost& host,
                                                              NativeWindow* parent,
                                                              const NativeStyle& style) {
  switch (style.kind) {
    case NativeKind::Panel:
      return std::make_unique<PanelWindow>(host, SurfaceOf(parent));
    case NativeKind::Edit:
      return NewEditWindow(host, SurfaceOf(parent));
    case NativeKind::Button:
      return NewButtonWindow(host, SurfaceOf(parent));
    case NativeKind::CheckBox:
      return NewCheckBoxWindow(host, SurfaceOf(parent));
    case NativeKind::ListBox:
      return NewListBoxWindow(host, SurfaceOf(parent));
    case NativeKind::Form:
    case NativeKind::Browser:
      break;
  }
  throw Exception("Forms and browsers are made with CreateNativeForm and CreateNativeBrowser.");
}

std::unique_ptr<NativeForm> GtkPlatform::CreateNativeForm(NativeHost& host,
                                                          const NativeStyle& style) {
  return std::make_unique<FormWindow>(host, style);
}

std::unique_ptr<NativeBrowser> GtkPlatform::CreateNativeBrowser(NativeHost& host,
                                                                BrowserHost& events,
                                                                NativeWindow& parent) {
  return std::make_unique<WebKitBrowser>(host, events, SurfaceOf(&parent));
}

void GtkPlatform::RunMessageLoop(const MessageFilter& filter) {
  runtime_->filter = &filter;
  TraceStartup("message-loop");
  while (!runtime_->quitRequested) gtk_main();
  runtime_->filter = nullptr;
  runtime_->quitRequested = false;
}

void GtkPlatform::Quit() {
  runtime_->quitRequested = true;
  if (gtk_main_level() > 0) gtk_main_quit();
}

void GtkPlatform::ProcessMessages() {
  for (int i = 0; i < kMaxIterations && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
}

TRect GtkPlatform::WorkArea() {
  GdkRectangle r{0, 0, 0, 0};
  if (GdkMonitor* m = PrimaryMonitor()) gdk_monitor_get_workarea(m, &r);
  return Bounds(r.x, r.y, r.width, r.height);
}

TSize GtkPlatform::ScreenSize() {
  GdkRectangle r{0, 0, 0, 0};
  if (GdkMonitor* m = PrimaryMonitor()) gdk_monitor_get_geometry(m, &r);
  return {r.width, r.height};
}

std::uint32_t GtkPlatform::TickCount() {
  return TickNow();
}

std::int16_t GtkPlatform::KeyState(int virtualKey) {
  std::int16_t state = runtime_->keys.Down(virtualKey) ? std::int16_t(-128) : 0;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
  if ((virtualKey == VK_CAPITAL && gdk_keymap_get_caps_lock_state(keymap)) ||
      (virtualKey == VK_NUMLOCK && gdk_keymap_get_num_lock_state(keymap)))
    state |= 1;
  return state;
}

TPoint GtkPlatform::CursorPos() {
  GdkDisplay* display = gdk_display_get_default();
  int x = 0, y = 0;
  gdk_device_get_position(gdk_seat_get_pointer(gdk_display_get_default_seat(display)), nullptr, &x,
                          &y);
  return {x, y};
}

std::string GtkPlatform::ToAnsi(const String& text) {
  return codec_.ToAnsi(text);
}

String GtkPlatform::FromAnsi(const std::string& bytes) {
  return codec_.FromAnsi(bytes);
}

String GtkPlatform::LowerCase(const String& text) {
  GCharPtr lower(g_utf8_strdown(text.data(), gssize(text.size())));
  return lower ? lower.get() : "";
}

void GtkPlatform::ShowMessageBox(const String& title, const String& text, MessageKind kind) {
  ShowMessageDialog(title, text, kind);
}

bool GtkPlatform::IsChild(NativeHandle parent, NativeHandle child) {
  // A handle counts as its own descendant: key messages for a page carry the web view
  // itself, where Win32 would name a window inside the browser control.
  if (!parent || !child || !GTK_IS_WIDGET(parent) || !GTK_IS_WIDGET(child)) return false;
  auto* p = static_cast<GtkWidget*>(parent);
  auto* c = static_cast<GtkWidget*>(child);
  return p == c || gtk_widget_is_ancestor(c, p);
}

bool GtkPlatform::DialogMessage(NativeHandle window, TMsg& msg) {
  // GTK widgets move focus (Tab) and handle their keys themselves; what is left of the
  // dialog manager is delivering the key to its target at once.
  return DeliverHookedKey(window, msg);
}

const std::shared_ptr<NotifierWatch>& GtkPlatform::Notifier() {
  if (!notifier_) notifier_ = std::make_shared<NotifierWatch>();
  return notifier_;
}

bool GtkPlatform::NotificationAreaAvailable() {
  return Notifier()->HostPresent() || SystemTrayPresent();
}

std::unique_ptr<NativeTrayIcon> GtkPlatform::CreateTrayIcon(TrayIconHost& host) {
  return NewTrayIcon(host, Notifier(), notices_);
}

std::unique_ptr<NativePopupMenu> GtkPlatform::CreatePopupMenu(PopupMenuHost& host) {
  return NewPopupMenu(host);
}

std::optional<String> GtkPlatform::FlashStorageFolder() {
  // Where the plug-in kept its storage on Linux; no such place once it was never installed.
  GCharPtr folder(g_build_filename(g_get_home_dir(), ".macromedia", "Flash_Player", nullptr));
  if (!g_file_test(folder.get(), G_FILE_TEST_IS_DIR)) return std::nullopt;
  return String(folder.get());
}

std::optional<String> GtkPlatform::ConfigFolder(const String& name) {
  // $XDG_CONFIG_HOME (~/.config when unset), in the lower case folder names have here.
  GCharPtr lower(g_ascii_strdown(name.c_str(), -1));
  GCharPtr folder(g_build_filename(g_get_user_config_dir(), lower.get(), nullptr));
  return String(folder.get());
}

void GtkPlatform::DebugOutput(const std::string& text) {
  g_log(kLogDomain, G_LOG_LEVEL_DEBUG, "%s", text.c_str());
}

bool GtkPlatform::AudioMuted() {
  return PageAudioMuted();
}

void GtkPlatform::SetAudioMuted(bool muted) {
  SetPageAudioMuted(muted);
}

}  // namespace ui::gtk

namespace ui {

std::unique_ptr<Platform> CreateDefaultPlatform() {
  return std::make_unique<gtk::GtkPlatform>();
}

}  // namespace ui
