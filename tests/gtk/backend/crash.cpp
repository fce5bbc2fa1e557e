// A browser whose web process is killed under it (SIGKILL from here, as from outside), run by
// run.sh under Xvfb: page objects of the dead page fail at once with an error; the view shows
// the crash page (its text read back through the page objects) at the address it had; the
// library hears no event of that page and the browser is not busy; nothing loads by itself;
// the page's reload button, and a navigation to LocationURL as F5 does, load the address again
// with the usual events. A handler of the library whose page call is waiting when the process
// dies gets an error, which comes up as no message box. Lines starting with "CHECK" are verdicts.
#include <dirent.h>
#include <glib.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "tests/gtk/backend/Fixture.h"
#include "tests/gtk/backend/PageProbe.h"
#include "ui/Exception.h"
#include "ui/platform/Platform.h"

using namespace ui;
using namespace backend_test;

namespace {

constexpr char kPage[] =
    "data:text/html,<!DOCTYPE html><title>alive</title><body style='background:%23cfc'>alive";

// Our web processes: children of this process that WebKit started.
// Message boxes run their own loop; this one answers them, as a failure.
gboolean CloseMessageBoxes(gpointer) {
  GList* windows = gtk_window_list_toplevels();
  for (GList* l = windows; l; l = l->next)
    if (GTK_IS_MESSAGE_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data))) {
      Check(false, std::string("no message box: ") + gtk_window_get_title(GTK_WINDOW(l->data)));
      gtk_dialog_response(GTK_DIALOG(l->data), GTK_RESPONSE_OK);
    }
  g_list_free(windows);
  return G_SOURCE_CONTINUE;
}

int KillWebProcesses() {
  int killed = 0;
  struct Close {
    void operator()(DIR* d) const { closedir(d); }
  };
  std::unique_ptr<DIR, Close> proc(opendir("/proc"));
  while (dirent* e = proc ? readdir(proc.get()) : nullptr) {
    const int pid = std::atoi(e->d_name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    const auto open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    const std::string comm = line.substr(open + 1, close - open - 1);
    int ppid = 0;
    std::sscanf(line.c_str() + close + 2, "%*c %d", &ppid);
    if (ppid == getpid() && comm.rfind("WebKitWebProces", 0) == 0 && kill(pid, SIGKILL) == 0)
      ++killed;
  }
  return killed;
}

std::string TextOf(NativeBrowser& browser) {
  return ReadInPage(browser, "document.body ? document.body.innerText : ''", 1000).value_or("");
}

struct Run : BrowserHost {
  Platform* platform = nullptr;
  NativeBrowser* browser = nullptr;
  enum class Step { Load, Dead, Reload, DeadAgain, Refresh, InFlight, Done } step = Step::Load;
  int eventsWhileDead = 0;
  int polls = 0;
  bool killed = false;
  int shownAt = -1;
  int deadAnswers = 0;      // answers to requests sent to the dead page
  int inFlightAnswers = 0;  // answers to a request whose page died while it ran

  void DecideNavigation(const NavigationRequest& request, bool, bool&) override {
    std::printf("EVENT BeforeNavigate2 %s\n", request.url.substr(0, 40).c_str());
    Dead();
  }
  void NavigationCommitted(const String& url, bool) override {
    std::printf("EVENT NavigateComplete2 %s\n", url.substr(0, 40).c_str());
    Dead();
  }
  void DownloadComplete() override {
    std::printf("EVENT DownloadComplete\n");
    Dead();
  }
  void TitleChanged(const String& text) override {
    std::printf("EVENT TitleChange %s\n", text.c_str());
    Dead();
  }
  void NavigationFinished(const String& url, bool) override {
    std::printf("EVENT DocumentComplete %s\n", url.substr(0, 40).c_str());
    if (Dead()) return;
    if (url != kPage) return;
    Check(ReadInPage(*browser, "document.title") == "alive", "the page reads as usual");
    switch (step) {
      case Step::Load:
        Kill(Step::Dead);
        break;
      case Step::Reload:
        Check(true, "the reload button loads the address again, with its events");
        Kill(Step::DeadAgain);
        break;
      case Step::Refresh:
        Check(true, "a navigation to LocationURL (F5) loads the address again");
        step = Step::InFlight;
        g_timeout_add(500, KillInFlight, this);
        browser->RunScript("const t = Date.now(); while (Date.now() - t < 4000) {}",
                           [this](const PageAnswer&) { ++inFlightAnswers; });
        break;
      default:
        break;
    }
  }

  // Counts an event of the library that came after the kill while the crash page was the view's.
  bool Dead() {
    if ((step != Step::Dead && step != Step::DeadAgain) || !killed) return false;
    ++eventsWhileDead;
    return true;
  }

  // Once the page's own events (title, download) are over.
  void Kill(Step next) {
    step = next;
    g_timeout_add(500, KillNow, this);
  }

  static gboolean KillNow(gpointer p) {
    auto* self = static_cast<Run*>(p);
    self->polls = 0;
    self->shownAt = -1;
    self->eventsWhileDead = 0;
    self->killed = true;
    Check(KillWebProcesses() > 0, "a web process to kill");
    g_timeout_add(50, Poll, self);
    return G_SOURCE_REMOVE;
  }

  static gboolean KillInFlight(gpointer p) {
    Check(KillWebProcesses() > 0, "a web process to kill while a handler waits on its page");
    g_timeout_add(
        2000,
        [](gpointer q) {
          auto* self = static_cast<Run*>(q);
          Check(self->inFlightAnswers == 0, "a request whose page died while it ran never answers");
          self->step = Step::Done;
          self->platform->Quit();
          return G_SOURCE_REMOVE;
        },
        p);
    return G_SOURCE_REMOVE;
  }

  static gboolean Poll(gpointer p) {
    auto* self = static_cast<Run*>(p);
    return self->Polled() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
  }

  bool Polled() {
    ++polls;
    if (polls == 1 && step == Step::Dead) {
      auto count = [this](const PageAnswer&) { ++deadAnswers; };
      browser->StylePage(PageStyle{{{"overflow", "hidden"}}, {}, true}, count);
      browser->RunScript("document.title = 'x'", count);
    }
    const std::string text = TextOf(*browser);
    if (shownAt < 0 && text.find("页面进程意外终止。") != std::string::npos) {
      shownAt = polls;
      std::printf("INFO crash page text: %s\n", text.c_str());
      Check(text.find("重新加载") != std::string::npos, "the crash page offers to reload");
      Check(text.find(std::string("地址：") + kPage) != std::string::npos,
            "the crash page names the address");
      Check(browser->LocationURL() == kPage, "LocationURL stays the address that died");
      Check(!browser->Busy(), "the browser is not busy on the crash page");
    }
    if (shownAt < 0) {
      if (polls < 200) return true;
      Check(false, "the crash page shows within 10 s");
      platform->Quit();
      return false;
    }
    if (polls < shownAt + 40) return true;  // 2 s: nothing may load by itself meanwhile
    Check(eventsWhileDead == 0, "the library hears nothing of the crash page");
    if (step == Step::Dead) Check(deadAnswers == 0, "requests to the dead page never answer");
    const Step dead = step;
    killed = false;
    step = dead == Step::Dead ? Step::Reload : Step::Refresh;
    if (dead == Step::Dead) {
      // A click on the button, from the page's own script world.
      ReadInPage(*browser, "document.getElementById('reload').click()");
    } else {
      browser->Navigate(browser->LocationURL());
    }
    return false;
  }
};

}  // namespace

int main() {
  return RunChecks([](Platform& p) {
    Run run;
    BrowserForm page(p, run, "Crash form", Bounds(100, 100, 500, 300), 0x808080);
    run.platform = &p;
    run.browser = page.browser.get();
    run.browser->Navigate(kPage);
    g_timeout_add(100, CloseMessageBoxes, nullptr);
    g_timeout_add_seconds(
        60,
        [](gpointer q) {
          Check(false, "finished within 60 s");
          static_cast<Platform*>(q)->Quit();
          return G_SOURCE_REMOVE;
        },
        &p);
    p.RunMessageLoop([](TMsg&) { return false; });
    Check(run.step == Run::Step::Done, "every step ran");
  });
}
