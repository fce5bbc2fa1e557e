// The browser control's events and Navigate as the window classes see them, built by the form
// library from what the engine reports and turned back into what it takes.
#include "tests/support/HeadlessFixture.h"
#include "ui/Exception.h"

using testing_support::HeadlessTest;
using namespace ui;

class BrowserEventsTest : public HeadlessTest {
 protected:
  void SetUp() override { StartClient(15); }
  TWebBrowser& Control() { return *Form1->WebBrowser1; }
  headless::HeadlessBrowser& Engine() { return Browser(Control()); }
};

TEST_F(BrowserEventsTest, BeforeNavigate2GetsTheRequestAsTheOriginalControlsArguments) {
  struct Case {
    const char* name;
    bool topFrame;
    OleBytes post;
    bool cancel;
  };
  const Case cases[] = {
      {"the page's own post", true, {'a', '=', '1'}, false},
      {"a frame's link", false, {}, false},
      {"cancelled by the handler", true, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavigationRequest request("http://login.example/next");
    request.flags = 64;
    request.targetFrame = "main";
    request.postData = c.post;
    request.headers = "H: 1\r\n";
    struct Seen {
      OleVariant pDisp, url, flags, frame, post, headers;
    } seen;
    Control().OnBeforeNavigate2 = [&](TObject* sender, const OleVariant& pDisp, OleVariant& URL,
                                      OleVariant& Flags, OleVariant& TargetFrameName,
                                      OleVariant& PostData, OleVariant& Headers, bool& Cancel) {
      EXPECT_EQ(sender, &Control());
      seen = {pDisp, URL, Flags, TargetFrameName, PostData, Headers};
      // Rewriting its own copies is the handler's business; only Cancel goes back.
      URL = OleVariant("http://elsewhere.example/");
      Cancel = c.cancel;
    };
    bool cancel = false;
    Engine().Events().DecideNavigation(request, c.topFrame, cancel);
    EXPECT_EQ(cancel, c.cancel);
    EXPECT_EQ(seen.pDisp == Control().ControlInterface(), c.topFrame);
    EXPECT_TRUE(seen.pDisp.IsObject());
    EXPECT_EQ(seen.url, OleVariant(String("http://login.example/next")));
    EXPECT_EQ(seen.flags, OleVariant(64));
    EXPECT_EQ(seen.frame, OleVariant(String("main")));
    EXPECT_EQ(seen.post, c.post.empty() ? OleVariant() : OleVariant(c.post));
    EXPECT_EQ(seen.headers, OleVariant(String("H: 1\r\n")));
  }
}

TEST_F(BrowserEventsTest, CompletionsNameTheirFrameAndAddress) {
  std::vector<std::pair<bool, String>> committed, finished;
  auto record = [this](std::vector<std::pair<bool, String>>& into) {
    return [this, &into](TObject*, const OleVariant& pDisp, const OleVariant& URL) {
      into.emplace_back(pDisp == Control().ControlInterface(), URL.ToString());
    };
  };
  Control().OnNavigateComplete2 = record(committed);
  Control().OnDocumentComplete = record(finished);
  Engine().Events().NavigationCommitted("http://a.example/", true);
  Engine().Events().NavigationFinished("http://a.example/frame", false);
  Engine().Events().NavigationFinished("http://a.example/", true);
  using Seen = std::vector<std::pair<bool, String>>;
  EXPECT_EQ(committed, (Seen{{true, "http://a.example/"}}));
  EXPECT_EQ(finished, (Seen{{false, "http://a.example/frame"}, {true, "http://a.example/"}}));
}

TEST_F(BrowserEventsTest, TheFramesOfTheEventsAnswerNoName) {
  const OleVariant top = Control().ControlInterface();
  EXPECT_THROW(top.Get("document"), EOleError);
  EXPECT_THROW(top.Put("Visible", OleVariant(true)), EOleError);
  EXPECT_FALSE(top.Object()->Supports(OleInterface::InPlaceActiveObject));
}

TEST_F(BrowserEventsTest, NavigateHandsTheEngineWhatWasGiven) {
  platform().SetAnsiCodePage("CP1252");
  struct Case {
    const char* name;
    OleVariant flags, frame, post, headers;
    NavigationRequest want;
  };
  NavigationRequest full("http://game.example/");
  full.flags = 4;
  full.targetFrame = "_top";
  full.postData = {'s', '=', '1'};
  full.headers = "X: y\r\n";
  NavigationRequest text("http://game.example/");
  text.postData = {'a', '=', 0xE9, '?'};  // through the code page; what it cannot hold is '?'
  const Case cases[] = {
      {"every value", OleVariant(4), OleVariant(String("_top")),
       OleVariant(OleBytes{'s', '=', '1'}), OleVariant(String("X: y\r\n")), full},
      {"nothing given", OleVariant(), OleVariant(), OleVariant(), OleVariant(),
       NavigationRequest("http://game.example/")},
      {"post data as text", OleVariant(), OleVariant::Null(),
       OleVariant(String("a=\xC3\xA9\xE4\xB8\xAD")), OleVariant(), text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Control().Navigate("http://game.example/", c.flags, c.frame, c.post, c.headers);
    const NavigationRequest& got = Engine().Requests().back();
    EXPECT_EQ(got.url, c.want.url);
    EXPECT_EQ(got.flags, c.want.flags);
    EXPECT_EQ(got.targetFrame, c.want.targetFrame);
    EXPECT_EQ(got.postData, c.want.postData);
    EXPECT_EQ(got.headers, c.want.headers);
  }
}
