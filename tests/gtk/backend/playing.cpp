// The game window's extras on the GTK backend, driven by run.sh under Xvfb, one mode a run:
//   menu   a borderless form; a click on it pops up a menu at the pointer; the chosen index
//          is reported after the menu closed.
//   menu-late  the same menu from a timer, with no input event to open it from.
//   tray   reports whether a notification area is there; if so shows an icon and reports its
//          clicks (a right click ends the program).
//   cache  a page from a loopback server whose script is cacheable and which sets a cookie:
//          the script comes from the cache until the URL cache is purged; the cookie stays.
//   busy   a form with an edit field: the busy pointer covers every window of it, and each
//          gets its own pointer back.
//   paint  a form, a panel and a web view over all of the panel, as on the game page: while
//          the page animates, neither the form nor the panel is asked to paint under it.
// Lines starting with "CHECK" are verdicts; other lines report events for run.sh.
#include <gio/gio.h>
#include <glib.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CleanCache/UrlCachePurge.h"
#include "tests/gtk/backend/Fixture.h"
#include "ui/platform/Platform.h"

using namespace ui;
using namespace backend_test;

namespace {

// Green all over, and all of it client area: a click anywhere is the form's.
struct GreenHost : Host {
  GreenHost() : Host(0x208020) {
    handle = [this](TMessage& m) {
      if (m.Msg == WM_NCHITTEST) m.Result = HTCLIENT;
      if (message) message(m);
      return true;
    };
  }
  std::function<void(TMessage&)> message;
};

std::unique_ptr<NativeForm> ShowForm(Platform& p, GreenHost& host, const char* title) {
  NativeStyle style(NativeKind::Form);
  style.borderless = true;
  auto form = p.CreateNativeForm(host, style);
  form->SetText(title);
  form->SetBounds(Bounds(100, 100, 300, 200));
  form->SetVisible(true);
  return form;
}

// late: the menu opens from a timer, with no click being handled (as when a click waited for
// a page call), at 200,150.
int Menu(Platform& p, bool late) {
  struct Chooser : PopupMenuHost {
    Platform* p;
    void MenuItemChosen(int index) override {
      std::printf("EVENT chosen %d\n", index);
      p->Quit();
    }
  } chooser;
  chooser.p = &p;
  auto menu = p.CreatePopupMenu(chooser);
  GreenHost host;
  const auto popup = [&](TPoint at) {
    menu->Popup({{"&Refresh", "F5"}, {"-", ""}, {"Hide", "F9"}, {"Close", ""}}, at);
    std::printf("EVENT menu shown at %d %d\n", at.X, at.Y);
  };
  host.message = [&](TMessage& m) {
    if (m.Msg == WM_LBUTTONUP && !late) popup(p.CursorPos());
  };
  auto form = ShowForm(p, host, "Playing menu");
  std::function<void()> later = [&] { popup({200, 150}); };
  if (late)
    g_timeout_add(
        1000,
        [](gpointer f) -> gboolean {
          (*static_cast<std::function<void()>*>(f))();
          return G_SOURCE_REMOVE;
        },
        &later);
  std::printf("READY\n");
  p.RunMessageLoop([](TMsg&) { return false; });
  return 0;
}

int Tray(Platform& p) {
  const bool available = p.NotificationAreaAvailable();
  std::printf("INFO tray available=%d\n", int(available));
  if (!available) return 0;
  struct Events : TrayIconHost {
    Platform* p;
    void TrayClick() override { std::printf("EVENT tray click\n"); }
    void TrayDblClick() override { std::printf("EVENT tray dblclick\n"); }
    void TrayContextMenu(TPoint at) override {
      std::printf("EVENT tray menu at %d %d\n", at.X, at.Y);
      p->Quit();
    }
  } events;
  events.p = &p;
  auto icon = p.CreateTrayIcon(events);
  Pixels pixels{16, 16, std::vector<std::uint32_t>(256, 0xFFD02020)};
  icon->SetIcon(pixels);
  icon->SetHint("Playing tray");
  icon->SetVisible(true);
  std::printf("READY\n");
  p.RunMessageLoop([](TMsg&) { return false; });
  return 0;
}

// A loopback HTTP server on its own threads: /page sets a cookie and is never cached, /s.js
// may be cached for an hour. It counts the script's requests and remembers the cookies sent.
class Server {
 public:
  Server() : service_(G_THREADED_SOCKET_SERVICE(g_threaded_socket_service_new(2))) {
    port_ = g_socket_listener_add_any_inet_port(G_SOCKET_LISTENER(service_), nullptr, nullptr);
    g_signal_connect(service_, "run", G_CALLBACK(Run), this);
    g_socket_service_start(G_SOCKET_SERVICE(service_));
  }
  ~Server() {
    g_socket_service_stop(G_SOCKET_SERVICE(service_));
    g_socket_listener_close(G_SOCKET_LISTENER(service_));
    g_object_unref(service_);
  }
  std::string Url(const char* path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int ScriptHits() {
    std::lock_guard<std::mutex> lock(mutex_);
    return scriptHits_;
  }
  std::string LastCookie() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastCookie_;
  }

 private:
  static gboolean Run(GThreadedSocketService*, GSocketConnection* c, GObject*, gpointer self) {
    auto* server = static_cast<Server*>(self);
    GDataInputStream* in = g_data_input_stream_new(g_io_stream_get_input_stream(G_IO_STREAM(c)));
    std::string path, cookie;
    for (;;) {
      char* line = g_data_input_stream_read_line(in, nullptr, nullptr, nullptr);
      if (!line) break;
      std::string l = line;
      g_free(line);
      if (!l.empty() && l.back() == '\r') l.pop_back();
      if (l.empty()) break;
      if (path.empty()) path = l.substr(4, l.find(' ', 4) - 4);
      if (g_ascii_strncasecmp(l.c_str(), "Cookie:", 7) == 0) cookie = l.substr(8);
    }
    g_object_unref(in);
    std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n", body;
    if (path == "/s.js") {
      head += "Content-Type: text/javascript\r\nCache-Control: max-age=3600\r\n";
      body = "document.title = 'script ran';";
    } else {
      head +=
          "Content-Type: text/html\r\nCache-Control: no-store\r\n"
          "Set-Cookie: talvor=kept; Max-Age=3600; Path=/\r\n";
      body = "<!DOCTYPE html><title>page</title><script src=/s.js></script>cache test";
    }
    {
      std::lock_guard<std::mutex> lock(server->mutex_);
      if (path == "/s.js") ++server->scriptHits_;
      if (path == "/page") server->lastCookie_ = cookie;
    }
    const std::string reply =
        head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    g_output_stream_write_all(g_io_stream_get_output_stream(G_IO_STREAM(c)), reply.data(),
                              reply.size(), nullptr, nullptr, nullptr);
    return TRUE;
  }

  GThreadedSocketService* service_;
  guint16 port_ = 0;
  std::mutex mutex_;
  int scriptHits_ = 0;
  std::string lastCookie_;
};

// Entries of the browser's disk cache (files in its record folders).
int DiskCacheFiles(const std::string& dir, bool inRecords = false) {
  int n = 0;
  std::unique_ptr<GDir, decltype(&g_dir_close)> d(g_dir_open(dir.c_str(), 0, nullptr), g_dir_close);
  if (!d) return 0;
  while (const char* name = g_dir_read_name(d.get())) {
    const std::string path = dir + "/" + name;
    if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR))
      n += DiskCacheFiles(path, inRecords || std::string(name) == "Records");
    else
      n += inRecords;
  }
  return n;
}

int Cache(Platform& p) {
  Server server;
  GreenHost formHost, browserHost;
  auto form = ShowForm(p, formHost, "Playing cache");
  CompletedPages loads;
  auto browser = p.CreateNativeBrowser(browserHost, loads, *form);
  browser->Window().SetBounds(Bounds(0, 0, 300, 200));
  browser->Window().SetVisible(true);
  const std::string cacheDir = std::string(g_get_user_cache_dir()) + "/talvor/WebKitCache";

  const auto load = [&](int n) {
    browser->Navigate(server.Url("/page"));
    return RunUntil(
        p, [&] { return loads.completed >= n; }, 200);
  };
  Check(load(1) && server.ScriptHits() == 1, "first load fetched the script");
  Check(RunUntil(
            p, [&] { return DiskCacheFiles(cacheDir) > 0; }, 100),
        "script written to the disk cache");
  Check(load(2) && server.ScriptHits() == 1, "second load took the script from the cache");
  Check(server.LastCookie() == "talvor=kept", "cookie sent back: '" + server.LastCookie() + "'");
  const int before = DiskCacheFiles(cacheDir);

  const cleancache::PurgeReport report = cleancache::PurgeUrlCache(p.UrlCache());
  std::printf("INFO purge deleted=%d failed=%d gone=%d cookies=%d files before=%d\n",
              report.deleted, report.failed, report.gone, report.cookiesKept, before);
  Check(report.Succeeded() && report.deleted == 1, "purge deleted the one cached origin");
  Check(
      RunUntil(
          p, [&] { return DiskCacheFiles(cacheDir) == 0; }, 100),
      "disk cache empty after the purge (" + std::to_string(DiskCacheFiles(cacheDir)) + " files)");
  const UrlCacheListing left = p.UrlCache().Entries();
  Check(left.entries.empty() && !left.error,
        "nothing listed after the purge: " + (!left.entries.empty()
                                                  ? left.entries.front().sourceUrl
                                                  : std::to_string(left.error.value_or(0))));
  Check(load(3) && server.ScriptHits() == 2, "third load fetched the script again");
  Check(server.LastCookie() == "talvor=kept", "cookie kept by the purge");
  browser.reset();
  return 0;
}

void Busy(Platform& p) {
  GreenHost host, editHost;
  auto form = ShowForm(p, host, "Playing busy");
  auto edit = p.CreateNativeWindow(editHost, form.get(), NativeStyle(NativeKind::Edit));
  edit->SetBounds(Bounds(10, 10, 150, 21));
  edit->SetVisible(true);
  p.ProcessMessages();
  std::vector<GdkWindow*> windows{gtk_widget_get_window(static_cast<GtkWidget*>(form->Handle()))};
  for (std::size_t i = 0; i < windows.size(); ++i)
    for (GList* c = gdk_window_peek_children(windows[i]); c; c = c->next)
      windows.push_back(static_cast<GdkWindow*>(c->data));
  const auto shapes = [&] {
    std::vector<int> out;
    for (GdkWindow* w : windows) {
      GdkCursor* c = gdk_window_get_cursor(w);
      // Named pointers (an edit field's "text") have no type of their own: -1.
      out.push_back(c ? int(gdk_cursor_get_cursor_type(c)) : -2);
    }
    return out;
  };
  const std::vector<int> before = shapes();
  Check(std::count(before.begin(), before.end(), -2) < int(before.size()),
        "busy: the edit field has a pointer of its own");
  form->SetCursor(crHourGlass);
  const std::vector<int> busy = shapes();
  Check(std::count(busy.begin(), busy.end(), int(GDK_WATCH)) == int(busy.size()),
        "busy: every window of the form shows the busy pointer");
  form->SetCursor(crDefault);
  Check(shapes() == before, "busy: every window has its own pointer back");
}

}  // namespace

// Counts the paints asked for an area that lies wholly inside covered.
struct CoveredPaints : NativeHost {
  TRect covered;
  int paints = 0, underCover = 0;
  void NativeMessage(TMessage& m) override {
    if (m.Msg == WM_NCHITTEST) m.Result = HTCLIENT;
  }
  void NativePaint(CanvasImpl& c, const TRect& dirty) override {
    ++paints;
    if (dirty.Left >= covered.Left && dirty.Top >= covered.Top && dirty.Right <= covered.Right &&
        dirty.Bottom <= covered.Bottom)
      ++underCover;
    c.FillRect({0, 0, 2000, 2000}, 0x208020);
  }
};

void Paint(Platform& p) {
  CoveredPaints formHost, panelHost;
  const TRect panelBounds = Bounds(20, 20, 260, 160);
  formHost.covered = panelBounds;
  panelHost.covered = Bounds(0, 0, 260, 160);
  NativeStyle style(NativeKind::Form);
  style.borderless = true;
  auto form = p.CreateNativeForm(formHost, style);
  form->SetBounds(Bounds(100, 100, 300, 200));
  auto panel = p.CreateNativeWindow(panelHost, form.get(), NativeStyle(NativeKind::Panel));
  panel->SetBounds(panelBounds);
  panel->SetVisible(true);
  GreenHost browserHost;
  CompletedPages loads;
  auto browser = p.CreateNativeBrowser(browserHost, loads, *panel);
  browser->Window().SetBounds(Bounds(-3, -2, 266, 164));  // as the game page places it
  browser->Window().SetVisible(true);
  form->SetVisible(true);
  browser->Navigate(
      "data:text/html,<body><script>let n = 0; (function f() { document.body.style.background ="
      " n++ % 2 ? '%23c00' : '%2300c'; requestAnimationFrame(f); })()</script></body>");
  Check(RunUntil(
            p, [&] { return loads.completed >= 1; }, 200),
        "animated page loaded");
  RunFor(p, 10);  // the first paints of the page settle
  const int formBefore = formHost.underCover, panelBefore = panelHost.underCover;
  RunFor(p, 20);
  std::printf("INFO paints form=%d (%d under the panel) panel=%d (%d under the browser)\n",
              formHost.paints, formHost.underCover, panelHost.paints, panelHost.underCover);
  Check(formHost.paints > 0, "the form is painted");
  Check(formHost.underCover == formBefore && formHost.underCover == 0,
        "the form is never asked to paint under its panel");
  Check(panelHost.underCover == panelBefore && panelHost.underCover == 0,
        "the panel is never asked to paint under the web view");
  browser.reset();
}

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::string mode = argc > 1 ? argv[1] : "";
  std::unique_ptr<Platform> platform = CreateDefaultPlatform();
  Platform& p = *platform;
  if (mode == "menu" || mode == "menu-late") Menu(p, mode == "menu-late");
  if (mode == "tray") Tray(p);
  if (mode == "cache") Cache(p);
  if (mode == "busy") Busy(p);
  if (mode == "paint") Paint(p);
  if (mode == "queries") {
    p.DebugOutput("debug output reaches the log");
    const auto folder = p.FlashStorageFolder();
    std::printf("INFO plug-in folder %s\n", folder ? folder->c_str() : "(none)");
  }
  std::printf("DONE failures=%d\n", failures);
  return failures == 0 ? 0 : 1;
}
