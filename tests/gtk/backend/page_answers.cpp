// Page requests against pages that misbehave, through the GTK backend's Platform interface:
// standards, quirks, XHTML and SVG documents, pages that redefine the document's properties
// with throwing getters, odd text, a page busy for seconds and a page whose script never ends.
// A request never waits: it returns before its answer, the main loop keeps running until the
// answer comes, and a page that never answers never answers. An error raised by an answer is
// the standard message of every backend. Lines starting with "CHECK" are
// verdicts; run by page_answers.sh.
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/gtk/backend/Fixture.h"
#include "tests/gtk/backend/PageProbe.h"
#include "tests/support/LateAnswerErrors.h"
#include "ui/Application.h"
#include "ui/Exception.h"
#include "ui/platform/Platform.h"

using namespace ui;
using namespace backend_test;

namespace {

// Turns of the main loop, counted by a timer: the loop runs while this grows.
class LoopTurns {
 public:
  LoopTurns() : source_(g_timeout_add(10, Tick, this)) {}
  ~LoopTurns() { g_source_remove(source_); }
  int count = 0;

 private:
  static gboolean Tick(gpointer self) {
    ++static_cast<LoopTurns*>(self)->count;
    return G_SOURCE_CONTINUE;
  }
  guint source_;
};

// One request's answer as it came: how often, and whether before the request returned.
struct Answers {
  int count = 0;
  bool returned = false;  // the request has returned
  bool duringRequest = false;
  PageAnswer last;
};

class Session {
 public:
  explicit Session(Platform& p)
      : p_(p), page_(p, events_, "Page answers", Bounds(50, 50, 420, 320), std::nullopt) {}

  // Runs the main loop until done, or for at most ms.
  bool PumpUntil(const std::function<bool()>& done, gint64 ms = 20000) {
    const gint64 end = g_get_monotonic_time() + ms * 1000;
    while (!done() && g_get_monotonic_time() < end)
      if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(2000);
    return done();
  }

  bool Load(const std::string& url) {
    const int before = events_.completed;
    page_.browser->Navigate(url);
    return PumpUntil([&] { return events_.completed > before; });
  }

  std::shared_ptr<Answers> Style(const PageStyle& style) {
    return Ask([&](PageAnswerHandler done) { page_.browser->StylePage(style, std::move(done)); });
  }
  std::shared_ptr<Answers> Script(const std::string& code) {
    return Ask([&](PageAnswerHandler done) { page_.browser->RunScript(code, std::move(done)); });
  }
  // A request answered through the main loop, once.
  std::optional<PageAnswer> Answered(const std::shared_ptr<Answers>& a, gint64 ms = 20000) {
    if (!PumpUntil([&] { return a->count > 0; }, ms)) return std::nullopt;
    return a->duringRequest || a->count != 1 ? std::nullopt : std::optional<PageAnswer>(a->last);
  }
  // A script whose answer goes to done as it comes.
  void ScriptThen(const std::string& code, PageAnswerHandler done) {
    page_.browser->RunScript(code, std::move(done));
  }
  std::string Read(const std::string& expression) {
    return ReadInPage(*page_.browser, expression).value_or("(no answer)");
  }
  NativeBrowser& Browser() { return *page_.browser; }

 private:
  std::shared_ptr<Answers> Ask(const std::function<void(PageAnswerHandler)>& send) {
    auto answers = std::make_shared<Answers>();
    send([answers](const PageAnswer& a) {
      ++answers->count;
      answers->duringRequest |= !answers->returned;
      answers->last = a;
    });
    answers->returned = true;
    return answers;
  }

  Platform& p_;
  CompletedPages events_;
  BrowserForm page_;
};

std::string Html(const std::string& body) {
  return "data:text/html;charset=utf-8," + body;
}

PageStyle Scrollbars() {
  PageStyle s;
  s.root = {{"overflow", "hidden"}};
  return s;
}

PageStyle Game() {
  PageStyle s = Scrollbars();
  s.body = {{"border", "none"}, {"borderWidth", ""}};
  s.readTitle = true;
  return s;
}

std::string Describe(const std::optional<PageAnswer>& a) {
  if (!a) return "no single answer through the loop";
  std::string d = a->error ? "error " + *a->error : std::string("ok");
  if (a->title) d += ", title " + *a->title;
  return d;
}

// Which element takes the style, by the document's mode and kind, whatever the page did to its
// own script world; the game's border and title where the document is HTML.
void StylesByDocument(Session& s) {
  const std::string hostile =
      "<script>for (const o of [document, Document.prototype])"
      " for (const n of ['compatMode', 'documentElement', 'body', 'title'])"
      "  Object.defineProperty(o, n, {get() { throw new Error('no ' + n); }, configurable: true});"
      "</script>";
  const struct {
    const char* name;
    std::string url;
    const char* styled;    // the element that must hold overflow hidden
    const char* unstyled;  // the one that must not, or empty
    std::optional<std::string> title;
  } cases[] = {
      {"standards",
       Html("<!DOCTYPE html><title>标准 T</title><body style='border:5px solid red'>x"),
       "document.documentElement", "document.body", "标准 T"},
      {"quirks", Html("<html><title>Q</title><body style='border:5px solid red'>x"),
       "document.body", "document.documentElement", "Q"},
      {"throwing getters",
       Html("<!DOCTYPE html><title>H</title><body style='border:5px solid red'>" + hostile),
       "document.documentElement", "document.body", "H"},
      {"XHTML",
       "data:application/xhtml+xml,<html "
       "xmlns='http://www.w3.org/1999/xhtml'><head><title>X</title>"
       "</head><body><p>x</p></body></html>",
       "document.documentElement", "document.body", std::nullopt},
      {"SVG",
       "data:image/svg+xml,<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
       "<rect width='10' height='10'/></svg>",
       "document.documentElement", "", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::string n = c.name;
    const bool loaded = s.Load(c.url);
    Check(loaded, n + ": loaded");
    if (!loaded) continue;
    const std::optional<PageAnswer> a = s.Answered(s.Style(Game()));
    Check(a && !a->error && a->title == c.title, n + ": answered once, later -> " + Describe(a));
    Check(s.Read(std::string(c.styled) + ".style.overflow") == "hidden",
          n + ": " + c.styled + " styled");
    if (*c.unstyled)
      Check(s.Read(std::string(c.unstyled) + ".style.overflow") == "",
            n + ": " + c.unstyled + " not");
    if (c.title)
      Check(s.Read("getComputedStyle(document.body).borderTopWidth") == "0px",
            n + ": the body's border is off");
  }
}

void Scripts(Session& s) {
  Check(s.Load(Html("<!DOCTYPE html><title>s</title><body>")), "script page loaded");
  const std::optional<PageAnswer> ran =
      s.Answered(s.Script("document.body.dataset.ran = 'yes'; window.open"));
  Check(ran && !ran->error, "a script runs in the page -> " + Describe(ran));
  Check(s.Read("document.body.dataset.ran") == "yes", "and changed its document");
  const struct {
    const char* name;
    const char* code;
    const char* error;
  } failing[] = {
      {"a script that throws", "throw new TypeError('bad')", "页面脚本出错："},
      {"a syntax error", "if (", "页面脚本出错："},
  };
  for (const auto& f : failing) {
    const std::optional<PageAnswer> a = s.Answered(s.Script(f.code));
    Check(a && a->error && a->error->rfind(f.error, 0) == 0,
          std::string(f.name) + " -> " + Describe(a));
  }
  const std::optional<PageAnswer> broken =
      s.Answered(s.Script("document.body.dataset.bad = 'p\xC0'"));
  Check(broken && !broken->error && s.Read("document.body.dataset.bad") == "p\xEF\xBF\xBD",
        "a script of invalid UTF-8 runs repaired -> " + Describe(broken));
}

void OddTitles(Session& s) {
  Check(s.Load(Html("<!DOCTYPE html><title>t</title>")), "title page loaded");
  PageStyle title;
  title.readTitle = true;
  s.Answered(s.Script("document.title = 'a\\u{1F600}\\uD800b'"));
  const std::optional<PageAnswer> odd = s.Answered(s.Style(title));
  Check(odd && odd->title ==
                   "a\xF0\x9F\x98\x80\xEF\xBF\xBD"
                   "b",
        "emoji kept, a lone surrogate replaced -> " + Describe(odd));
  s.Answered(s.Script("document.title = 'x'.repeat(1 << 20)"));
  const std::optional<PageAnswer> mega = s.Answered(s.Style(title));
  Check(mega && mega->title && mega->title->size() == (1u << 20), "a 1 MB title arrives whole");
}

// A page busy for seconds: the request returns at once, the loop keeps turning, and the answer
// comes when the page rests.
void BusyPage(Session& s) {
  Check(s.Load(Html("<!DOCTYPE html><title>busy</title>")), "busy page loaded");
  s.Script(
      "setTimeout(() => { const t = Date.now(); while (Date.now() - t < 3000) {}"
      " document.title = 'rested'; }, 0)");
  s.PumpUntil([] { return false; }, 200);
  LoopTurns turns;
  PageStyle title;
  title.readTitle = true;
  auto answers = s.Style(title);
  Check(answers->count == 0, "busy page: the request returned without its answer");
  const int before = turns.count;
  const std::optional<PageAnswer> a = s.Answered(answers);
  Check(a && a->title == "rested", "busy page: answered once it rested -> " + Describe(a));
  Check(turns.count - before >= 20, "busy page: the loop kept turning meanwhile (" +
                                        std::to_string(turns.count - before) + " turns)");
}

// A page whose script never ends never answers; the loop keeps turning and the window closes.
void EndlessScript(Session& s) {
  Check(s.Load(Html("<!DOCTYPE html><title>endless</title>")), "endless page loaded");
  s.Script("setTimeout(() => { for (;;) {} }, 0)");
  s.PumpUntil([] { return false; }, 200);
  LoopTurns turns;
  auto style = s.Style(Game());
  auto script = s.Script("document.title = 'never'");
  s.PumpUntil([&] { return turns.count >= 100; });
  Check(style->count == 0 && script->count == 0, "endless script: no answer ever comes");
  Check(turns.count >= 100, "endless script: the loop kept turning");
}

// The message dialogs that appear, as the player reads them; each is answered with OK.
class DialogWatch {
 public:
  DialogWatch() : source_(g_timeout_add(20, Look, this)) {}
  ~DialogWatch() { g_source_remove(source_); }
  struct Seen {
    std::string title, text;
  };
  std::vector<Seen> seen;

 private:
  static gboolean Look(gpointer self) {
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l; l = l->next) {
      if (!GTK_IS_MESSAGE_DIALOG(l->data) || !gtk_widget_get_visible(GTK_WIDGET(l->data))) continue;
      gchar* text = nullptr;
      g_object_get(l->data, "text", &text, nullptr);
      const gchar* title = gtk_window_get_title(GTK_WINDOW(l->data));
      static_cast<DialogWatch*>(self)->seen.push_back({title ? title : "", text ? text : ""});
      g_free(text);
      gtk_dialog_response(GTK_DIALOG(l->data), GTK_RESPONSE_OK);
    }
    g_list_free(windows);
    return G_SOURCE_CONTINUE;
  }
  guint source_;
};

// An error raised where an answer is handled is shown as the library's standard message, titled
// with the main form's caption: the same table and verdict as the headless backend's.
void LateAnswerErrors(Session& s) {
  Check(s.Load(Html("<!DOCTYPE html><title>e</title>")), "error page loaded");
  TApplication app;
  TForm* main = nullptr;
  app.CreateForm(main);
  main->SetCaption("Talvor1.0");
  for (const testing_support::LateAnswerError& e : testing_support::kLateAnswerErrors) {
    DialogWatch dialogs;
    bool raised = false;
    s.ScriptThen("1", [&](const PageAnswer&) {
      raised = true;
      throw Exception(e.raised);
    });
    s.PumpUntil([&] { return raised && !dialogs.seen.empty(); });
    const std::string n = e.raised;
    Check(raised && dialogs.seen.size() == 1, n + ": one message for the error");
    if (dialogs.seen.empty()) continue;
    Check(dialogs.seen[0].title == main->Caption(),
          n + ": titled '" + dialogs.seen[0].title + "', the main form's caption");
    Check(dialogs.seen[0].text == e.shown, n + ": reads '" + dialogs.seen[0].text + "'");
  }
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // The library's current platform: its standard message box is this backend's.
  SetCurrentPlatform(CreateDefaultPlatform());
  Platform& platform = CurrentPlatform();
  {
    Session s(platform);
    StylesByDocument(s);
    Scripts(s);
    OddTitles(s);
    LateAnswerErrors(s);
    BusyPage(s);
    EndlessScript(s);
  }
  platform.ProcessMessages();
  SetCurrentPlatform(nullptr);
  std::printf("DONE failures=%d\n", failures);
  return failures == 0 ? 0 : 1;
}
