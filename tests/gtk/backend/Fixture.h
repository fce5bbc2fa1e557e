#pragma once
// What the GTK backend's test programs stand on: a verdict line for the script that runs them
// ("CHECK ok ..." or "CHECK FAILED ..."), the host of their windows, a browser host that counts
// completed pages, a form with a browser over all of it, and the main loop run until something
// happened, by the clock.
#include <glib.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/platform/Platform.h"

namespace backend_test {

inline int failures = 0;

inline void Check(bool ok, const std::string& what) {
  std::printf("CHECK %s %s\n", ok ? "ok" : "FAILED", what.c_str());
  if (!ok) ++failures;
}

// A window's host: handle sees each message first (true: handled, no default processing); the
// rest goes to the window's default processing once native is set, else nowhere. A window with
// a fill is painted all in that colour, then by paint.
struct Host : ui::NativeHost {
  Host() = default;
  explicit Host(std::optional<ui::Rgb> fill) : fill(fill) {}
  std::optional<ui::Rgb> fill;
  std::function<void(ui::CanvasImpl&)> paint;
  std::function<bool(ui::TMessage&)> handle;
  ui::NativeWindow* native = nullptr;
  void NativeMessage(ui::TMessage& m) override {
    if (handle && handle(m)) return;
    if (native) native->DefaultHandler(m);
  }
  void NativePaint(ui::CanvasImpl& canvas, const ui::TRect&) override {
    if (fill) canvas.FillRect({0, 0, 2000, 2000}, *fill);
    if (paint) paint(canvas);
  }
};

// Counts the pages that completed, leaving out the browser's own "about:blank".
struct CompletedPages : ui::BrowserHost {
  int completed = 0;
  void DecideNavigation(const ui::NavigationRequest&, bool, bool&) override {}
  void NavigationCommitted(const ui::String&, bool) override {}
  void NavigationFinished(const ui::String& url, bool) override {
    if (url != "about:blank") ++completed;
  }
  void DownloadComplete() override {}
  void TitleChanged(const ui::String&) override {}
};

// A form titled title at bounds, shown, with a browser over all of it whose events go to
// events. With a fill: borderless, both windows painted in it and taking no message, as a
// page runs in the client. Without: a framed form whose windows do their default processing.
struct BrowserForm {
  BrowserForm(ui::Platform& p, ui::BrowserHost& events, const char* title, ui::TRect bounds,
              std::optional<ui::Rgb> fill)
      : formHost(fill), browserHost(fill) {
    ui::NativeStyle style(ui::NativeKind::Form);
    style.borderless = fill.has_value();
    form = p.CreateNativeForm(formHost, style);
    if (!fill) formHost.native = form.get();
    form->SetText(title);
    form->SetBounds(bounds);
    browser = p.CreateNativeBrowser(browserHost, events, *form);
    if (!fill) browserHost.native = &browser->Window();
    browser->Window().SetBounds(ui::Bounds(0, 0, bounds.Width(), bounds.Height()));
    browser->Window().SetVisible(true);
    form->SetVisible(true);
  }
  Host formHost, browserHost;
  std::unique_ptr<ui::NativeForm> form;
  std::unique_ptr<ui::NativeBrowser> browser;
};

// A test program's main: its output by lines (the script reads it as it comes), the platform
// the client would run on, then body's checks; "DONE failures=N" and the exit code they make.
inline int RunChecks(const std::function<void(ui::Platform&)>& body) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  {
    std::unique_ptr<ui::Platform> platform = ui::CreateDefaultPlatform();
    body(*platform);
  }
  std::printf("DONE failures=%d\n", failures);
  return failures ? 1 : 0;
}

// Runs the main loop until done() or tenths of a second have passed; whether done() came.
inline bool RunUntil(ui::Platform& p, const std::function<bool()>& done, int tenths) {
  const gint64 end = g_get_monotonic_time() + gint64(tenths) * G_USEC_PER_SEC / 10;
  while (!done()) {
    if (g_get_monotonic_time() > end) return false;
    p.ProcessMessages();
    g_usleep(10000);
  }
  return true;
}

// The main loop for tenths of a second.
inline void RunFor(ui::Platform& p, int tenths) {
  RunUntil(
      p, [] { return false; }, tenths);
}

}  // namespace backend_test
