// Page objects of pages that misbehave, through the GTK backend's Platform interface: pages
// that redefine document properties with throwing getters, an XHTML and an SVG document, a
// page busy for three seconds, a page whose script never ends, and odd text both ways. A call
// must never hold the caller (and so the user's input) for a second; a page that does not
// answer gives one timeout error, then fast silent failures until it answers again or another
// document commits. Lines starting with "CHECK" are verdicts; run by page_answers.sh.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/gtk/PageScript.h"
#include "tests/gtk/backend/Checks.h"
#include "ui/Exception.h"
#include "ui/platform/Platform.h"

using namespace ui;
using namespace backend_test;
using Clock = std::chrono::steady_clock;

namespace {

// The longest a caller may be held by one call, and the least a timed-out call must have waited
// (so that a page merely slow to answer is not given up at once).
constexpr double kMaxHoldMs = 1000;
constexpr double kMinWaitMs = 150;

struct Host : NativeHost {
  NativeWindow* native = nullptr;
  void NativeMessage(TMessage& m) override {
    if (native) native->DefaultHandler(m);
  }
  void NativePaint(CanvasImpl&, const TRect&) override {}
};

// What a call did: "ok <text>", "abort" (EAbort) or "error <message>", and how long it held.
struct Outcome {
  std::string what;
  double ms = 0;
};

Outcome Try(const std::function<OleVariant()>& call) {
  const auto start = Clock::now();
  Outcome o;
  try {
    const OleVariant v = call();
    o.what = "ok " + (v.IsObject() ? std::string("(object)") : v.ToString());
  } catch (const EAbort&) {
    o.what = "abort";
  } catch (const EOleError& e) {
    o.what = "error " + e.Message();
  }
  o.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return o;
}

// Completed pages, and what a form's handler does when a page's downloads end: style it.
struct StyledPages : CompletedPages {
  std::function<void()> styling;
  void DownloadComplete() override {
    if (styling) styling();
  }
};

class Session {
 public:
  explicit Session(Platform& p) : p_(p) {
    NativeStyle style(NativeKind::Form);
    form_ = p.CreateNativeForm(formHost_, style);
    formHost_.native = form_.get();
    form_->SetText("Page answers");
    form_->SetBounds(Bounds(50, 50, 420, 320));
    browser_ = p.CreateNativeBrowser(browserHost_, events_, *form_);
    browserHost_.native = &browser_->Window();
    browser_->Window().SetBounds(Bounds(0, 0, 420, 320));
    browser_->Window().SetVisible(true);
    form_->SetVisible(true);
  }
  ~Session() {
    browser_.reset();
    form_.reset();
  }

  // Pumps the main loop for a while, or until done.
  void Pump(double ms, const std::function<bool()>& done = {}) {
    const auto end = Clock::now() + std::chrono::duration<double, std::milli>(ms);
    while (Clock::now() < end && !(done && done())) {
      p_.ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  bool Load(const std::string& url) {
    const int before = events_.completed;
    browser_->Navigate(url);
    Pump(20000, [&] { return events_.completed > before; });
    return events_.completed > before;
  }

  OleVariant Document() { return browser_->OleObject().Get("document"); }
  void Script(const std::string& code) {
    Document()
        .Get("parentWindow")
        .Object()
        ->Call("execScript", {OleVariant(code), OleVariant("JavaScript")});
  }
  OleVariant Title() { return Document().Get("title"); }
  void Styling(std::function<void()> f) { events_.styling = std::move(f); }

 private:
  Platform& p_;
  Host formHost_, browserHost_;
  StyledPages events_;
  std::unique_ptr<NativeForm> form_;
  std::unique_ptr<NativeBrowser> browser_;
};

std::string Html(const std::string& body) {
  return "data:text/html;charset=utf-8," + body;
}

// What the launcher's page styling reads, as it reads it: mode, root element, its style.
void StyleLikeTheLauncher(Session& s, const std::string& page) {
  const Outcome mode = Try([&] { return s.Document().Get("compatMode"); });
  Check(mode.what == "ok CSS1Compat", page + ": compatMode -> " + mode.what);
  const Outcome put = Try([&] {
    s.Document().Get("documentElement").Get("style").Put("overflow", OleVariant("hidden"));
    return s.Document().Get("documentElement").Get("style").Get("overflow");
  });
  Check(put.what == "ok hidden", page + ": documentElement.style.overflow -> " + put.what);
  Check(mode.ms + put.ms < kMaxHoldMs,
        page + ": styled in " + std::to_string(int(mode.ms + put.ms)) + " ms");
}

void HostileGetters(Session& s) {
  // Throwing getters on the document and its prototype, in the page's own script world.
  Check(s.Load(Html("<!DOCTYPE html><title>hostile</title><body><script>"
                    "for (const o of [document, Document.prototype])"
                    " for (const n of ['compatMode', 'documentElement', 'body'])"
                    "  Object.defineProperty(o, n, {get() { throw new Error('no ' + n); },"
                    " configurable: true});"
                    "</script>")),
        "hostile page loaded");
  s.Script("try { document.compatMode; } catch (e) { document.title = 'threw: ' + e.message; }");
  Check(s.Title().ToString() == "threw: no compatMode", "the page's own getter throws");
  StyleLikeTheLauncher(s, "throwing getters");
  const Outcome bad =
      Try([&] { return s.Document().Object()->Call("querySelector", {OleVariant("!!")}); });
  Check(bad.what.rfind("error 页面脚本出错：SyntaxError", 0) == 0 && bad.ms < kMaxHoldMs,
        "a method that throws gives its error at once -> " + bad.what);
}

void XmlDocuments(Session& s) {
  Check(s.Load("data:application/xhtml+xml,<html xmlns='http://www.w3.org/1999/xhtml'><head>"
               "<title>xhtml</title></head><body><p>x</p></body></html>"),
        "XHTML page loaded");
  StyleLikeTheLauncher(s, "XHTML");
  Check(Try([&] { return s.Document().Get("body"); }).what == "ok (object)", "XHTML body");
  Check(s.Load("data:image/svg+xml,<svg xmlns='http://www.w3.org/2000/svg' width='10' "
               "height='10'><rect width='10' height='10'/></svg>"),
        "SVG document loaded");
  StyleLikeTheLauncher(s, "SVG");
}

// A page that stops answering: one timeout, then fast silent failures until it is back.
void Unanswered(Session& s, const std::string& what) {
  const Outcome first = Try([&] { return s.Title(); });
  Check(first.what == std::string("error ") + ui::gtk::kNoAnswer,
        what + ": first call -> " + first.what);
  Check(first.ms >= kMinWaitMs && first.ms < kMaxHoldMs,
        what + ": first call held " + std::to_string(int(first.ms)) + " ms");
  double longest = 0;
  int aborted = 0;
  for (int i = 0; i < 100; ++i) {
    const Outcome o = Try([&] { return s.Document(); });
    longest = std::max(longest, o.ms);
    aborted += o.what == "abort";
  }
  Check(aborted == 100, what + ": 100 later calls fail silently (" + std::to_string(aborted) + ")");
  Check(longest < 50, what + ": without waiting (longest " + std::to_string(int(longest)) + " ms)");
}

void BusyPage(Session& s) {
  Check(s.Load(Html("<!DOCTYPE html><title>busy</title>")), "busy page loaded");
  s.Script(
      "setTimeout(() => { const t = Date.now(); while (Date.now() - t < 3000) {}"
      " document.title = 'done'; }, 50)");
  s.Pump(300);
  const auto start = Clock::now();
  Unanswered(s, "busy page");
  Outcome back;
  s.Pump(10000, [&] {
    back = Try([&] { return s.Title(); });
    return back.what != "abort";
  });
  const double after = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  Check(back.what == "ok done", "busy page answers again -> " + back.what);
  Check(after < 6000, "once it is no longer busy (" + std::to_string(int(after)) + " ms)");

  // Busy again, and left for another page: that page's calls work once it has committed.
  s.Script("setTimeout(() => { const t = Date.now(); while (Date.now() - t < 2000) {} }, 50)");
  s.Pump(300);
  Unanswered(s, "busy page left");
  Check(s.Load(Html("<!DOCTYPE html><title>next</title>")), "the next page loads");
  const Outcome next = Try([&] { return s.Title(); });
  Check(next.what == "ok next", "calls work on the next page -> " + next.what);
}

// A page that answers every call, but each only after a quarter of a second: a chain of calls
// made before the loop takes input again must not hold it for the sum of their waits. The
// calls past the stretch's time fail silently; the page is not taken as silent for it.
void SlowPage(Session& s) {
  Check(s.Load(Html("<!DOCTYPE html><title>slow</title>")), "slow page loaded");
  s.Script(
      "const until = Date.now() + 4000;"
      "(function spin() { const t = Date.now(); while (Date.now() - t < 250) {}"
      " if (Date.now() < until) setTimeout(spin, 1); else document.title = 'rested'; })()");
  s.Pump(100);
  const auto start = Clock::now();
  int answered = 0, aborted = 0;
  std::string other;
  for (int i = 0; i < 12; ++i) {
    const Outcome o = Try([&] { return s.Title(); });
    answered += o.what == "ok slow";
    aborted += o.what == "abort";
    if (o.what != "ok slow" && o.what != "abort") other = o.what;
  }
  const double chain = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  Check(chain < kMaxHoldMs, "slow page: 12 chained calls held " + std::to_string(int(chain)) +
                                " ms in all (" + std::to_string(answered) + " answered)");
  Check(answered >= 1 && aborted >= 1 && other.empty(),
        "slow page: the first calls answered, the rest given up silently" +
            (other.empty() ? std::string() : " -> " + other));
  s.Pump(100);
  const Outcome next = Try([&] { return s.Title(); });
  Check(next.what == "ok slow", "slow page: asked again once input ran -> " + next.what);
  Outcome rested;
  s.Pump(10000, [&] {
    rested = Try([&] { return s.Title(); });
    return rested.what == "ok rested";
  });
  Check(rested.what == "ok rested", "slow page: answers at once when it rests -> " + rested.what);
}

// A download-complete handler with a chain of calls: on a page that answers at once it runs
// once; on one too slow for the chain it is given up and run again a few times once input has
// had its turn, holding input under a second each time and showing no message.
void SlowCompletion(Session& s) {
  struct Run {
    double ms = 0;
    int answered = 0;
    std::string error;
  };
  std::vector<Run> runs;
  s.Styling([&] {
    Run run;
    const auto start = Clock::now();
    for (int i = 0; i < 6; ++i) {
      const Outcome o = Try([&] { return s.Title(); });
      run.answered += o.what.rfind("ok ", 0) == 0;
      if (o.what.rfind("error ", 0) == 0) run.error = o.what;
    }
    run.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    runs.push_back(run);
  });
  Check(s.Load(Html("<!DOCTYPE html><title>quick</title>")), "quick page loaded");
  s.Pump(1500);
  Check(runs.size() == 1 && runs[0].answered == 6,
        "quick page: the handler ran once, every call answered (" + std::to_string(runs.size()) +
            " runs)");
  runs.clear();
  Check(s.Load(Html("<!DOCTYPE html><title>slow</title><script>"
                    "const until = Date.now() + 6000;"
                    "setTimeout(function spin() { const t = Date.now();"
                    " while (Date.now() - t < 250) {}"
                    " if (Date.now() < until) setTimeout(spin, 1); }, 0)</script>")),
        "slow page loaded");
  s.Pump(4000);
  bool held = false, silent = true;
  for (const Run& r : runs) {
    held |= r.ms >= kMaxHoldMs;
    silent &= r.error.empty();
  }
  Check(runs.size() > 1 && runs.size() <= 4,
        "slow page: the handler was run again (" + std::to_string(runs.size()) + " runs)");
  Check(!held && silent, "slow page: each run held input under a second, without a message");
  s.Styling({});
  s.Pump(3000);
}

// WebKit loads no other page into a web process that never finishes its script, so only the
// silence is checked here; the window stays usable and closes.
void EndlessScript(Session& s) {
  Check(s.Load(Html("<!DOCTYPE html><title>endless</title>")), "endless page loaded");
  s.Script("setTimeout(() => { for (;;) {} }, 50)");
  s.Pump(300);
  Unanswered(s, "endless script");
  s.Pump(1000);
  const Outcome later = Try([&] { return s.Title(); });
  Check(later.what == "abort" && later.ms < 50, "endless script: still silent later, at once");
}

void OddText(Session& s) {
  Check(s.Load(Html("<!DOCTYPE html><title>text</title><body><p id=p>x</p>")), "text page loaded");
  const Outcome bad = Try([&] { return s.Document().Get("\xFF\xFE"); });
  Check(bad.what == "error 页面中找不到“\xEF\xBF\xBD\xEF\xBF\xBD”。",
        "a name of invalid UTF-8 is not found -> " + bad.what);
  const Outcome arg =
      Try([&] { return s.Document().Object()->Call("getElementById", {OleVariant("p\xC0")}); });
  Check(arg.what == "ok ", "an argument of invalid UTF-8 arrives repaired -> " + arg.what);
  s.Script("document.title = 'a\\u{1F600}\\uD800b'");
  Check(s.Title().ToString() ==
            "a\xF0\x9F\x98\x80\xEF\xBF\xBD"
            "b",
        "emoji kept, a lone surrogate replaced");
  s.Script("document.title = 'x'.repeat(1 << 20)");
  const Outcome mega = Try([&] { return s.Title(); });
  Check(mega.what.size() == 3 + (1u << 20) && mega.ms < kMaxHoldMs,
        "a 1 MB title arrives whole in " + std::to_string(int(mega.ms)) + " ms");
  const Outcome number = Try([&] { return s.Document().Get("body").Get("childElementCount"); });
  Check(number.what == "ok 1", "numbers still arrive -> " + number.what);
  const OleVariant nan =
      s.Document().Get("parentWindow").Object()->Call("parseInt", {OleVariant("x")});
  Check(std::isnan(nan.AsDouble().value_or(0)), "NaN arrives as NaN");
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::unique_ptr<Platform> platform = CreateDefaultPlatform();
  {
    Session s(*platform);
    s.Pump(200);
    HostileGetters(s);
    XmlDocuments(s);
    OddText(s);
    BusyPage(s);
    SlowPage(s);
    SlowCompletion(s);
    EndlessScript(s);
  }
  platform->ProcessMessages();
  std::printf("DONE failures=%d\n", failures);
  return failures == 0 ? 0 : 1;
}
