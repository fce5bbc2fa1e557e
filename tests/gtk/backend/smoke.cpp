// Smoke program for the GTK backend, driven by run.sh under Xvfb. It uses the Platform
// interface only: a colour-keyed borderless form (aqua with an opaque caption block and a
// panel holding a web view at -3,-2), a plain "catcher" form underneath it, and page-object
// checks run from the browser's events. Lines starting with "CHECK" are verdicts; other
// lines report events for run.sh to look for.
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tests/gtk/backend/Fixture.h"
#include "tests/gtk/backend/PageProbe.h"
#include "ui/Exception.h"
#include "ui/platform/Platform.h"

using namespace ui;
using namespace backend_test;

namespace {

// The form's paint fills with this value and SetColorKey gets the same one. The two must match, or
// the places meant to be holes would show as plain colour.
constexpr Rgb kAqua = 0x00FFFF;
// In the form's own coordinates, so the hit test takes the form's origin off the pointer position
// before it looks here.
constexpr TRect kCaption{20, 20, 380, 120};  // opaque, drags the form
// 360 by 140 in form coordinates. The panel's paint fills exactly that size, and the web view's
// bounds are chosen to overhang it, so a change here has to be carried to both.
constexpr TRect kPanel{20, 140, 380, 280};
// Sends a page request and runs the main loop until its answer (the test may wait; the client
// never does). Nothing when no answer came, or when it came before the request returned.
std::optional<PageAnswer> Await(const std::function<void(PageAnswerHandler)>& request) {
  // The three flags are shared with the handler rather than kept on the stack: an answer that
  // arrives after the wait gave up still writes to live storage.
  auto answer = std::make_shared<std::optional<PageAnswer>>();
  auto returned = std::make_shared<bool>(false);
  auto early = std::make_shared<bool>(false);
  request([answer, returned, early](const PageAnswer& a) {
    *early = !*returned;
    *answer = a;
  });
  *returned = true;
  const gint64 end = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
  // The iteration does not block, so the ten-second deadline is looked at even when no event
  // comes; the short sleep keeps an idle wait from spinning. Other events are dispatched here too,
  // so browser and window handlers can run while a caller waits.
  while (!*answer && g_get_monotonic_time() < end)
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(2000);
  return *early ? std::nullopt : *answer;
}

bool IsButtonDown(std::uint32_t msg) {
  return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
}

// Takes 0 to 3 and does not check the range. The strings are static, so the returned pointer stays
// valid. Colours spell # as %23, because a bare # would start the URL's fragment and cut the page
// off. Page 1 has no doctype on purpose: that puts it in quirks mode.
const char* Page(int n) {
  static const std::string pages[] = {
      "data:text/html,<!DOCTYPE html><html><head><title>first</title></head>"
      "<body style='margin:0;background:%23ffd'><p>Page one</p>"
      "<a id=go href='client://loadgame|http://127.0.0.1:9/game'>go</a><input id=box>"
      "</body></html>",
      "data:text/html,<html><head><title>second</title></head><body>quirks</body></html>",
      "data:text/html,<!DOCTYPE html><title>superseded</title>never",
      "data:text/html,<!DOCTYPE html><title>final</title><body style='background:%23cfc'>"
      "final page <input id=box></body>"};
  return pages[n].c_str();
}

// Frames with a link clicked by script, a meta refresh and a form submitted by script, then
// window.open into this window; location.href must fail in the page (WebKit's URL parser).
constexpr char kScriptHandoffs[] = R"JS(
  const at = (how) => 'client://loadgame|http://127.0.0.1:9/game?via=' + how;
  const frame = (html) => {
    const f = document.createElement('iframe');
    f.style.display = 'none';
    f.srcdoc = html;
    document.body.appendChild(f);
  };
  frame('<a id=f href="' + at('frame-link') + '">f</a><script>f.click()<\/script>');
  frame('<meta http-equiv="refresh" content="0;url=' + at('meta-refresh') + '">');
  frame('<form method=post action="' + at('form-post') + '"><input name=a value="1 2">' +
        '<input name=b value="&amp;&#x4e2d;"></form><script>document.forms[0].submit()<\/script>');
  window.open(at('open-self'), '_self');
  try { location.href = at('location'); } catch (e) { document.title = 'location: ' + e.name; }
)JS";

// Runs the page checks as a chain: each finished document starts the next step, and each step ends
// by navigating on. Page 0 leads to FirstPage, page 1 to SecondPage; page 2 is replaced by page 3
// while it is being decided, and that leads to FinalPage. The handlers use native without a test,
// so it must be set before the first navigation.
struct Browser : BrowserHost {
  Platform* platform = nullptr;
  NativeBrowser* native = nullptr;
  // Finished documents, about:blank left out; the value picks the step to run.
  int completed = 0;
  // Set by main for the visible browser and left empty for the idle one, hence the test before the
  // call.
  std::function<void()> afterChecks;

  void DecideNavigation(const NavigationRequest& request, bool, bool&) override {
    const std::string& u = request.url;
    std::printf("EVENT BeforeNavigate2 %s\n", u.substr(0, 60).c_str());
    // The word is found in the data URL itself, which carries the page's title. Page 3 does not
    // contain it, so the navigation started here does not trigger another.
    if (u.find("superseded") != std::string::npos) native->Navigate(Page(3));
    if (u.rfind("client://", 0) == 0) {
      const OleBytes& body = request.postData;
      std::printf("EVENT handoff %s post='%s' headers='%s'\n", u.c_str(),
                  std::string(body.begin(), body.end()).c_str(), request.headers.c_str());
    }
  }
  // Checked at commit as well as by the final title, so a superseded page that got in for a moment
  // would still count as a failure.
  void NavigationCommitted(const String& url, bool) override {
    std::printf("EVENT NavigateComplete2 %s\n", url.substr(0, 60).c_str());
    Check(url.find("superseded") == std::string::npos, "superseded page never loads");
  }
  void NavigationFinished(const String& url, bool) override {
    std::printf("EVENT DocumentComplete %s busy=%d\n", url.substr(0, 40).c_str(),
                int(native->Busy()));
    // Main loads about:blank before page 0. Counting it would shift the chain by one, and
    // FirstPage would run its checks against an empty document.
    if (url == "about:blank") return;
    // Raised before the step is called, since the steps wait in a nested main loop and further
    // events may arrive before they return.
    ++completed;
    Check(!native->Busy(), "not busy at DocumentComplete");
    if (completed == 1)
      FirstPage();
    else if (completed == 2)
      SecondPage();
    else if (completed == 3)
      FinalPage();
  }
  void DownloadComplete() override { std::printf("EVENT DownloadComplete\n"); }
  void TitleChanged(const String& text) override {
    std::printf("EVENT TitleChange %s\n", text.c_str());
  }

  // Capturing the style by reference works because Await calls the request before it returns; only
  // the answer handler outlives that call.
  std::optional<PageAnswer> Style(const PageStyle& style) {
    return Await([&](PageAnswerHandler done) { native->StylePage(style, std::move(done)); });
  }
  std::optional<PageAnswer> Script(const std::string& code) {
    return Await([&](PageAnswerHandler done) { native->RunScript(code, std::move(done)); });
  }
  // A missing answer becomes a text that none of the expected values equal, so the comparison
  // fails instead of reading an empty optional.
  std::string Read(const std::string& expression) {
    return ReadInPage(*native, expression).value_or("(no answer)");
  }

  void FirstPage() {
    PageStyle game;
    game.root = {{"overflow", "hidden"}};
    game.body = {{"border", "none"}, {"borderWidth", ""}};
    game.readTitle = true;
    const std::optional<PageAnswer> styled = Style(game);
    // An answer given inside the request comes back from Await as nothing, so the first test also
    // covers "later". It guards the two dereferences after it as well.
    Check(styled && !styled->error && styled->title == "first",
          "the style request is answered later, with the title");
    Check(Read("document.documentElement.style.overflow") == "hidden",
          "standards mode: the document element styled");
    Check(Read("document.body.style.borderStyle") == "none", "the body's border taken off");
    const std::optional<PageAnswer> ran = Script("document.title = 'changed by script'");
    Check(ran && !ran->error && Read("document.title") == "changed by script",
          "a script runs in the page");
    const std::optional<PageAnswer> threw = Script("throw new Error('boom')");
    Check(threw && threw->error && threw->error->find("boom") != std::string::npos,
          "a script's error is the answer");
    Check(native->LocationURL().rfind("data:text/html", 0) == 0, "LocationURL");
    // A link to the hand-off scheme reaches BeforeNavigate2 and is then dropped.
    Script("document.getElementById('go').click()");
    // Last, because it replaces the document that the reads above depend on.
    native->Navigate(Page(1));
  }

  void SecondPage() {
    // The fields in order are root, body and readTitle. The same root rule that reached the
    // document element on page 0 must land on the body here, as the page is in quirks mode.
    const std::optional<PageAnswer> styled = Style(PageStyle{{{"overflow", "hidden"}}, {}, true});
    Check(styled && !styled->error && styled->title == "second", "new document answers");
    Check(Read("document.compatMode") == "BackCompat", "quirks page is BackCompat");
    Check(Read("document.body.style.overflow") == "hidden", "quirks mode: the body styled");
    native->Navigate(Page(2));  // BeforeNavigate2 supersedes it with page 3
  }

  void FinalPage() {
    Check(Read("document.title") == "final", "superseding navigation loaded");
    if (afterChecks) afterChecks();
  }
};

}  // namespace

int main() {
  // Line buffering lets a reader on a pipe see each event as it happens; with a full buffer READY
  // might only show up at exit.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // Declared before every window, so it is destroyed after them.
  std::unique_ptr<Platform> platform = CreateDefaultPlatform();
  Platform& p = *platform;

  Check(p.ToAnsi("abc") == "abc" && p.FromAnsi("abc") == "abc", "ANSI round trip of ASCII");
  Check(p.LowerCase("ÄBC") == "äbc", "LowerCase folds non-ASCII letters");
  const TRect work = p.WorkArea();
  std::printf("INFO work area %d,%d %dx%d screen %dx%d\n", work.Left, work.Top, work.Width(),
              work.Height(), p.ScreenSize().cx, p.ScreenSize().cy);

  // The catcher lies under the keyed form and must get clicks through its holes.
  Host catcherHost;
  catcherHost.paint = [](CanvasImpl& c) { c.FillRect({0, 0, 500, 400}, 0x808080); };
  catcherHost.handle = [](TMessage& m) {
    if (m.Msg == WM_LBUTTONDOWN)
      std::printf("EVENT catcher down %d %d\n", LoSigned(m.LParam), HiSigned(m.LParam));
    return false;
  };
  NativeStyle formStyle(NativeKind::Form);
  formStyle.borderless = true;
  auto catcher = p.CreateNativeForm(catcherHost, formStyle);
  catcherHost.native = catcher.get();
  catcher->SetText("Smoke catcher");
  catcher->SetBounds(Bounds(50, 50, 500, 400));

  // Standard controls on the catcher: their notifications arrive as WM_COMMAND.
  struct Control {
    NativeKind kind;
    TRect bounds;
    const char* text;
    Host host;
    std::unique_ptr<NativeWindow> native;
  };
  // The order matters: the check box is addressed below as controls[1] and the list box as
  // controls[3]. The windows are created against the hosts inside these elements, so the elements
  // must stay where they are.
  Control controls[] = {{NativeKind::Button, Bounds(10, 10, 75, 25), "&Push", {}, nullptr},
                        {NativeKind::CheckBox, Bounds(10, 40, 120, 21), "Tick", {}, nullptr},
                        {NativeKind::Edit, Bounds(10, 70, 150, 21), "", {}, nullptr},
                        {NativeKind::ListBox, Bounds(10, 100, 150, 80), "", {}, nullptr}};
  for (Control& c : controls) {
    c.native = p.CreateNativeWindow(c.host, catcher.get(), NativeStyle(c.kind));
    c.host.native = c.native.get();
    c.native->SetBounds(c.bounds);
    c.native->SetText(c.text);
    c.native->SetVisible(true);
    NativeWindow* w = c.native.get();
    c.host.handle = [w, kind = c.kind](TMessage& m) {
      // The notification code is the high word of WParam. GetChecked is asked of the check box
      // alone, as the && stops for the other kinds.
      if (m.Msg == WM_COMMAND)
        std::printf("EVENT command %d code %d checked=%d text='%s'\n", int(kind),
                    int(m.WParam >> 16), int(kind == NativeKind::CheckBox && w->GetChecked()),
                    w->GetText().c_str());
      if (m.Msg == WM_SETFOCUS) std::printf("EVENT focus to %d\n", int(kind));
      return false;
    };
  }
  controls[1].native->SetChecked(true);  // no notification for the program's own change
  controls[3].native->SetItems({"one", "two", "three"});
  catcher->SetVisible(true);
  p.ProcessMessages();

  Host formHost;
  // Counted in the paint handler, so that afterChecks can tell whether Update painted before it
  // returned.
  int formPaints = 0;
  auto form = p.CreateNativeForm(formHost, formStyle);
  formHost.native = form.get();
  formHost.paint = [&](CanvasImpl& c) {
    ++formPaints;
    const TRect b = form->GetBounds();
    // The key colour goes down first over the whole form; whatever the later fills leave uncovered
    // is a hole. The size is read at each paint because the grip can change it.
    c.FillRect({0, 0, b.Width(), b.Height()}, kAqua);
    c.FillRect(kCaption, 0xB03030);
    c.FillRect({b.Width() - 10, b.Height() - 10, b.Width(), b.Height()}, 0x3030B0);  // grip
    TFont font;
    font.Height = -14;
    c.TextOut(30, 30, "drag me", font, 0xFFFFFF, false, 0);
  };
  formHost.handle = [&](TMessage& m) {
    if (m.Msg == WM_NCHITTEST) {
      const TRect b = form->GetBounds();
      // LParam holds screen coordinates. With the form at 100,100, a pointer at 130,150 becomes
      // 30,50, which lies in kCaption and drags. At 400 by 300 only x >= 398 with y >= 298
      // resizes, so most of the painted 10-pixel grip is ordinary form area.
      const int x = LoSigned(m.LParam) - b.Left, y = HiSigned(m.LParam) - b.Top;
      if (x >= b.Width() - 2 && y >= b.Height() - 2)
        m.Result = HTBOTTOMRIGHT;
      else if (kCaption.Contains({x, y}))
        m.Result = HTCAPTION;
      else
        return false;
      return true;
    }
    if (m.Msg == WM_MOVE) {
      const TRect b = form->GetBounds();
      std::printf("EVENT form moved %d %d\n", b.Left, b.Top);
    }
    if (m.Msg == WM_SIZE) {
      std::printf("EVENT form sized %d %d\n", LoSigned(m.LParam), HiSigned(m.LParam));
    }
    if (IsButtonDown(m.Msg))
      std::printf("EVENT form down %d %d\n", LoSigned(m.LParam), HiSigned(m.LParam));
    return false;
  };
  form->SetText("Smoke keyed form");
  // Lies wholly inside the catcher, which starts at 50,50. A press through the hole at form
  // position 200,130 should therefore be reported by the catcher at 250,180.
  form->SetBounds(Bounds(100, 100, 400, 300));
  form->SetColorKey(kAqua);

  Host panelHost;
  auto panel = p.CreateNativeWindow(panelHost, form.get(), NativeStyle(NativeKind::Panel));
  panelHost.native = panel.get();
  panelHost.paint = [](CanvasImpl& c) { c.FillRect({0, 0, 360, 140}, 0x000000); };
  panelHost.handle = [](TMessage& m) {
    if (IsButtonDown(m.Msg))
      std::printf("EVENT panel down %d %d\n", LoSigned(m.LParam), HiSigned(m.LParam));
    return false;
  };
  panel->SetBounds(kPanel);
  panel->SetVisible(true);
  try {
    // The next line is reached only if nothing was thrown. An exception of another type is not
    // caught here and would end the program.
    panel->SetItems({"x"});
    Check(false, "SetItems on a panel raises");
  } catch (const NotSupported& e) {
    Check(e.Message() == "The GTK backend cannot do SetItems on this window.",
          "NotSupported names backend and operation: " + e.Message());
  }

  // A title-bar panel: a press moves the form through WM_SYSCOMMAND, as a title bar does.
  Host titleHost;
  auto title = p.CreateNativeWindow(titleHost, form.get(), NativeStyle(NativeKind::Panel));
  titleHost.native = title.get();
  titleHost.paint = [](CanvasImpl& c) { c.FillRect({0, 0, 60, 40}, 0x404040); };
  titleHost.handle = [&](TMessage& m) {
    if (m.Msg != WM_LBUTTONDOWN) return false;
    title->SetCapture(true);  // as the library does for a press
    title->SetCapture(false);
    // SC_MOVE plus HTCAPTION is 0xF010 + 2 = 0xF012, the form of the command that means a drag by
    // the title bar. It goes to the form's host, not the panel's, since the form is what has to
    // move.
    TMessage move{WM_SYSCOMMAND, std::uintptr_t(SC_MOVE) + HTCAPTION, 0, 0};
    formHost.NativeMessage(move);
    std::printf("EVENT title drag started\n");
    return true;
  };
  // Sits on the caption block, 300,70 to 360,110, but is a window of its own, so presses there
  // come to titleHost.
  title->SetBounds(Bounds(300, 70, 60, 40));
  title->SetVisible(true);

  Host browserWindowHost;
  Browser events;
  auto browser = p.CreateNativeBrowser(browserWindowHost, events, *panel);
  browserWindowHost.native = &browser->Window();
  events.platform = &p;
  events.native = browser.get();
  // Sticks out of the 360 by 140 panel by 3 pixels left and right, 2 above and 4 below.
  browser->Window().SetBounds(Bounds(-3, -2, 366, 146));
  browser->Window().SetVisible(true);

  // A browser that never navigated has no document.
  Host idleHost;
  Browser idleEvents;
  auto idle = p.CreateNativeBrowser(idleHost, idleEvents, *panel);
  idleHost.native = &idle->Window();
  idle->Window().SetBounds(Bounds(-1000, -2, 100, 100));
  bool idleAnswered = false;
  // Sent directly instead of through Await, which would use up its full ten seconds when no answer
  // comes.
  idle->StylePage(PageStyle{{{"overflow", "hidden"}}, {}, true},
                  [&](const PageAnswer&) { idleAnswered = true; });
  p.ProcessMessages();
  Check(!idleAnswered, "a browser that never navigated has no page to answer");

  form->SetVisible(true);
  browser->Navigate("about:blank");
  browser->Navigate(Page(0));

  // Overlay drawing outside a paint: a green square in the caption block.
  events.afterChecks = [&] {
    const int before = formPaints;
    form->Invalidate();
    form->Update();
    // No main loop runs between Invalidate and this test, so a higher count can only come from
    // Update itself.
    Check(formPaints > before, "Update paints at once");
    events.Script(
        "const w = window.open('', 'p', 'left=700,top=450,width=220,height=120');"
        " w.document.title = 'popup'; setTimeout(() => w.close(), 12000)");
    auto canvas = form->CreateCanvas();
    canvas->FillRect({340, 30, 370, 60}, 0x00C000);
    // Both focuses are needed for typed keys to reach the box: the element's within the page, then
    // the native window's. F9 reads back what arrived.
    events.Script("document.getElementById('box').focus()");
    browser->Window().SetFocus();
    // The ways a page script hands an address over: each must reach BeforeNavigate2.
    events.Script(kScriptHandoffs);
    std::printf("READY\n");
  };

  // A dialog owned by the keyed form, made and sized long before it is shown, with a control.
  Host modalHost;
  NativeStyle modalStyle(NativeKind::Form);
  modalStyle.dialogFrame = true;
  modalStyle.owner = form->Handle();
  auto modal = p.CreateNativeForm(modalHost, modalStyle);
  modalHost.native = modal.get();
  modalHost.paint = [](CanvasImpl& c) { c.FillRect({0, 0, 200, 120}, 0xA0C0FF); };
  modalHost.handle = [&](TMessage& m) {
    // Either message lets the RunModal call in the F3 branch return.
    if (m.Msg == WM_LBUTTONDOWN || m.Msg == WM_CLOSE) modal->EndModal();
    return false;
  };
  modal->SetText("Smoke modal");
  modal->SetBounds(Bounds(0, 0, 200, 120));
  Host modalEditHost;
  auto modalEdit = p.CreateNativeWindow(modalEditHost, modal.get(), NativeStyle(NativeKind::Edit));
  modalEditHost.native = modalEdit.get();
  modalEdit->SetBounds(Bounds(10, 10, 150, 21));
  modalEdit->SetVisible(true);
  p.ProcessMessages();

  // Returning true consumes the message. Branches that return early keep their key from the dialog
  // manager test further down; Escape and F9 do not return and go on to it.
  const MessageFilter filter = [&](TMsg& msg) {
    if (msg.message == WM_KEYDOWN) {
      const char* target = msg.hwnd == browser->Window().Handle() ? "browser"
                           : msg.hwnd == form->Handle()           ? "form"
                                                                  : "other";
      std::printf("EVENT key %d on %s down=%d\n", int(msg.wParam), target,
                  int(p.KeyState(int(msg.wParam)) < 0));
      if (msg.wParam == VK_ESCAPE) p.Quit();
      if (msg.wParam == 118) {  // F7: a slow page request; input meanwhile is not held
        std::printf("EVENT slow call sent\n");
        // Not waited for: the filter returns at once, and the answer is reported by its own
        // handler after about 1.5 seconds of script.
        browser->RunScript("const t = Date.now(); while (Date.now() - t < 1500) {}",
                           [](const PageAnswer&) { std::printf("EVENT slow call answered\n"); });
        return true;
      }
      if (msg.wParam == 114) {  // F3: the modal dialog, placed and shown
        modal->SetBounds(Bounds(700, 100, 200, 120));
        modal->SetVisible(true);
        modal->RunModal();
        // Hidden rather than destroyed, so another F3 can place and show the same dialog again.
        modal->SetVisible(false);
        std::printf("EVENT modal ended\n");
        return true;
      }
      if (msg.wParam == 113) {  // F2
        p.ShowMessageBox("Smoke box", "A message", MessageKind::Error);
        std::printf("EVENT message box closed\n");
        return true;
      }
      if (msg.wParam == VK_F9) {
        form->Invalidate();
        std::printf("EVENT box holds '%s'\n",
                    events.Read("document.getElementById('box').value").c_str());
      }
      if (msg.hwnd == browser->Window().Handle() &&
          p.DialogMessage(browser->Window().Handle(), msg)) {
        std::printf("EVENT dialog manager delivered %d\n", int(msg.wParam));
        return true;
      }
      return msg.wParam == VK_F5;  // handled: never reaches GTK
    }
    if (msg.message == WM_LBUTTONDOWN)
      std::printf("EVENT hook button on %s\n", msg.hwnd == panel->Handle()              ? "panel"
                                               : msg.hwnd == catcher->Handle()          ? "catcher"
                                               : msg.hwnd == form->Handle()             ? "form"
                                               : msg.hwnd == browser->Window().Handle() ? "browser"
                                                                                        : "other");
    return false;
  };
  p.RunMessageLoop(filter);
  std::printf("DONE failures=%d\n", failures);
  // The controls go while their parent and hosts still exist. The remaining windows follow in
  // reverse order of declaration, children before parents and each before its host.
  for (Control& c : controls) c.native.reset();
  return failures == 0 ? 0 : 1;
}
