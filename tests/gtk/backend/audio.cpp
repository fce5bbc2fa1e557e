// The client's mute on WebKitGTK, run by run.sh under Xvfb: every web view of the process
// follows it (read back from the views themselves), a window the page opens while muted
// starts muted, and unmuting reaches that window too. Lines starting with "CHECK" are verdicts.
#include <glib.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/gtk/backend/Fixture.h"
#include "ui/platform/Platform.h"

using namespace ui;
using namespace backend_test;

namespace {

constexpr char kPage[] = "data:text/html,<!DOCTYPE html><title>sound</title><body>sound";

void CollectViews(GtkWidget* widget, gpointer out) {
  if (WEBKIT_IS_WEB_VIEW(widget)) {
    static_cast<std::vector<bool>*>(out)->push_back(
        webkit_web_view_get_is_muted(WEBKIT_WEB_VIEW(widget)));
    return;
  }
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), CollectViews, out);
}

// The mute state of every web view in the process's toplevel windows.
std::vector<bool> ViewsMuted() {
  std::vector<bool> muted;
  GList* windows = gtk_window_list_toplevels();
  for (GList* l = windows; l; l = l->next) CollectViews(GTK_WIDGET(l->data), &muted);
  g_list_free(windows);
  return muted;
}

bool All(const std::vector<bool>& states, bool want) {
  for (bool s : states)
    if (s != want) return false;
  return !states.empty();
}

std::string Describe(const std::vector<bool>& states) {
  std::string text = std::to_string(states.size()) + " views:";
  for (bool s : states) text += s ? " muted" : " sounding";
  return text;
}

}  // namespace

int main() {
  return RunChecks([](Platform& p) {
    CompletedPages pages;
    BrowserForm page(p, pages, "Audio form", Bounds(100, 100, 600, 400), 0xC0C0C0);
    NativeBrowser* browser = page.browser.get();
    browser->Navigate(kPage);
    Check(RunUntil(
              p, [&] { return pages.completed > 0; }, 100),
          "the page loads");

    Check(!p.AudioMuted(), "the client is not muted at first");
    Check(All(ViewsMuted(), false), "no view is muted at first (" + Describe(ViewsMuted()) + ")");
    p.SetAudioMuted(true);
    Check(p.AudioMuted(), "muted, the client reads as muted");
    Check(All(ViewsMuted(), true), "muting mutes the view (" + Describe(ViewsMuted()) + ")");

    const std::size_t before = ViewsMuted().size();
    browser->RunScript("window.open('', 'opened', 'width=220,height=120')",
                       [](const PageAnswer&) {});
    Check(RunUntil(
              p, [&] { return ViewsMuted().size() > before; }, 100),
          "the page opens a window");
    Check(All(ViewsMuted(), true),
          "a window opened while muted starts muted (" + Describe(ViewsMuted()) + ")");

    p.SetAudioMuted(false);
    Check(!p.AudioMuted(), "unmuted, the client reads as not muted");
    Check(All(ViewsMuted(), false),
          "unmuting reaches the view and the opened window (" + Describe(ViewsMuted()) + ")");
    p.SetAudioMuted(true);
    Check(All(ViewsMuted(), true), "muting again reaches both (" + Describe(ViewsMuted()) + ")");
    p.SetAudioMuted(false);
  });
}
