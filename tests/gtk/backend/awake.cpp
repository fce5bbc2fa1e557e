// Which pages keep their timers while put away, run by run.sh under Xvfb: two browsers, one
// asked to run while hidden (the game's), and a window its page opens. With every window
// hidden, the page asked for still ticks a 100 ms interval about ten times a second; the
// other browser's page and the opened window's are slowed as WebKit slows any hidden page.
// Each page shows its count and clock in its title. Lines starting with "CHECK" are verdicts.
#include <glib.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "tests/gtk/backend/Fixture.h"
#include "ui/platform/Platform.h"

using namespace ui;
using namespace backend_test;

namespace {

// The title is "ticks milliseconds" of the page's own clock, updated on every tick.
constexpr char kTicker[] =
    "<!DOCTYPE html><title>0 0</title><script>var ticks = 0;"
    "setInterval(function () { document.title = ++ticks + \" \" + Date.now(); }, 100);</script>";

struct TitledPage : CompletedPages {
  String title;
  void TitleChanged(const String& text) override { title = text; }
};

struct Sample {
  double ticks = 0, ms = 0;
};
Sample Read(const std::string& title) {
  Sample s;
  std::sscanf(title.c_str(), "%lf %lf", &s.ticks, &s.ms);
  return s;
}
double Rate(const Sample& a, const Sample& b) {
  return b.ms > a.ms ? (b.ticks - a.ticks) * 1000 / (b.ms - a.ms) : 0;
}

// The toplevel a page opened: the one that is neither of the forms.
GtkWindow* Opened(const std::string& a, const std::string& b) {
  GtkWindow* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* l = windows; l; l = l->next) {
    const char* title = gtk_window_get_title(GTK_WINDOW(l->data));
    if (title && gtk_window_get_window_type(GTK_WINDOW(l->data)) == GTK_WINDOW_TOPLEVEL &&
        a != title && b != title && std::string(title).find(' ') != std::string::npos)
      found = GTK_WINDOW(l->data);
  }
  g_list_free(windows);
  return found;
}

}  // namespace

int main() {
  return RunChecks([](Platform& p) {
    TitledPage pages[2];
    const char* names[] = {"Launcher form", "Game form"};
    const std::string page = std::string("data:text/html,") + kTicker;
    BrowserForm forms[] = {{p, pages[0], names[0], Bounds(100, 100, 300, 200), 0xC0C0C0},
                           {p, pages[1], names[1], Bounds(420, 100, 300, 200), 0xC0C0C0}};
    NativeBrowser& launcher = *forms[0].browser;
    NativeBrowser& game = *forms[1].browser;
    game.SetRunsWhileHidden(true);
    launcher.Navigate(page);
    game.Navigate(page);
    Check(RunUntil(
              p, [&] { return pages[0].completed > 0 && pages[1].completed > 0; }, 100),
          "both pages load");
    game.RunScript(
        std::string("window.open('', 'opened', 'width=220,height=120').document.write(") + "'" +
            kTicker + "')",
        [](const PageAnswer&) {});
    GtkWindow* opened = nullptr;
    Check(RunUntil(
              p, [&] { return (opened = Opened(names[0], names[1])) != nullptr; }, 100),
          "the game page opens a window that ticks");
    RunFor(p, 10);

    Sample before[3], after[3];
    auto sample = [&](Sample* s) {
      s[0] = Read(pages[0].title);
      s[1] = Read(pages[1].title);
      s[2] = Read(opened ? gtk_window_get_title(opened) : "");
    };
    sample(before);
    RunFor(p, 30);
    sample(after);
    Check(Rate(before[0], after[0]) >= 8 && Rate(before[1], after[1]) >= 8 &&
              Rate(before[2], after[2]) >= 8,
          "shown, every page ticks about ten times a second (" +
              std::to_string(Rate(before[0], after[0])) + ", " +
              std::to_string(Rate(before[1], after[1])) + ", " +
              std::to_string(Rate(before[2], after[2])) + ")");

    forms[0].form->SetVisible(false);
    forms[1].form->SetVisible(false);
    if (opened) gtk_widget_hide(GTK_WIDGET(opened));
    RunFor(p, 20);
    sample(before);
    RunFor(p, 60);
    sample(after);
    const double launcherRate = Rate(before[0], after[0]), gameRate = Rate(before[1], after[1]),
                 openedRate = Rate(before[2], after[2]);
    std::printf("hidden: launcher %.1f, game %.1f, opened window %.1f ticks a second\n",
                launcherRate, gameRate, openedRate);
    Check(gameRate >= 8, "hidden, the page asked to run on still ticks (" +
                             std::to_string(gameRate) + " a second)");
    Check(launcherRate > 0 && launcherRate < 5,
          "the other browser's hidden page is slowed (" + std::to_string(launcherRate) + ")");
    Check(openedRate > 0 && openedRate < 5,
          "the window the game page opened is slowed (" + std::to_string(openedRate) + ")");
  });
}
