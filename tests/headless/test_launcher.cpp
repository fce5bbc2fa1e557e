#include "channel/ChannelTable.h"
#include "tests/support/HeadlessFixture.h"

using testing_support::HeadlessTest;
using namespace ui;

class LauncherTest : public HeadlessTest {
 protected:
  headless::HeadlessBrowser& Web() { return Browser(*Form1->WebBrowser1); }
  std::vector<String> Urls() {
    std::vector<String> urls;
    for (const auto& r : Web().Requests()) urls.push_back(r.url);
    return urls;
  }
};

TEST_F(LauncherTest, StartPageAndTestControlsByChannel) {
  struct Case {
    int channel;
    std::vector<String> urls;
    bool testControls;
    int browserLeft;
  };
  const String login1 = shell::FindChannel(1)->loginUrl;
  const String login2 = shell::FindChannel(2)->loginUrl;
  const String login15 = shell::FindChannel(15)->loginUrl;
  const Case cases[] = {
      {0, {"about:blank", "about:blank"}, true, -3},
      {1, {"about:blank", login1}, false, -1000},
      {2, {"about:blank", login2}, false, -3},
      {15, {"about:blank", login15}, false, -3},
      {16, {"about:blank"}, false, -3},
      {-1, {"about:blank"}, false, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    StartClient(c.channel);
    EXPECT_EQ(ChannelId, c.channel);
    EXPECT_EQ(Urls(), c.urls);
    EXPECT_EQ(Form1->Edit1->Visible(), c.testControls);
    EXPECT_EQ(Form1->Button1->Visible(), c.testControls);
    EXPECT_EQ(Native(*Form1->Edit1).IsVisible(), c.testControls);
    EXPECT_EQ(Form1->WebBrowser1->Left(), c.browserLeft);
    EXPECT_EQ(Form1->WebBrowser1->Top(), -2);
  }
}

TEST_F(LauncherTest, TestModeNavigatesToTheTypedAddressUnchanged) {
  StartClient(0);
  EXPECT_EQ(Form1->Edit1->Text(), shell::FindChannel(10)->loginUrl);
  Native(*Form1->Edit1).Type("  not a url ");
  Native(*Form1->Button1).Press();
  EXPECT_EQ(Urls().back(), "  not a url ");
}

TEST_F(LauncherTest, ChannelOneStaysOutOfViewUntilACompletionFindsTheBrowserIdle) {
  StartClient(1);
  Web().CompleteFrame("http://frame.example/");  // still busy: a frame before its page
  EXPECT_EQ(Form1->WebBrowser1->Left(), -1000);
  Web().FinishLoad();
  EXPECT_EQ(Form1->WebBrowser1->Left(), -3);
}

TEST_F(LauncherTest, CompletionHidesScrollBarsByDocumentMode) {
  struct Case {
    const char* name;
    headless::PageSpec page;
    const char* root;  // "documentElement", "body" or nullptr for none styled
  };
  const Case cases[] = {
      {"standards", {"s", String("CSS1Compat")}, "documentElement"},
      {"standards, other case", {"s", String("css1compat")}, "documentElement"},
      {"quirks", {"q", String("BackCompat")}, "body"},
      {"empty mode", {"e", String("")}, "body"},
      {"quirks without body", {"n", String("BackCompat"), false}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartClient(15);
    platform().Pages[shell::FindChannel(15)->loginUrl] = c.page;
    Form1->WebBrowser1->SetLeft(50);
    Web().FinishLoad();
    auto doc = Web().DocumentObject();
    for (const char* root : {"documentElement", "body"}) {
      const OleVariant element = doc->Get(root);
      if (!element.IsObject()) continue;
      const String expected = c.root && String(c.root) == root ? "hidden" : "";
      EXPECT_EQ(element.Get("style").Get("overflow").ToString(), expected) << root;
    }
    EXPECT_EQ(Form1->WebBrowser1->Left(), -3);
    EXPECT_TRUE(platform().MessageBoxes().empty());
  }
}

TEST_F(LauncherTest, BusyBrowserChangesNothingOnCompletion) {
  StartClient(15);
  Web().FinishLoad();
  auto doc = Web().DocumentObject();
  doc->Get("documentElement").Get("style").Put("overflow", OleVariant("auto"));
  Form1->WebBrowser1->SetLeft(50);
  Web().SetBusy(true);
  Web().Events().NavigationFinished("x", true);
  Web().Events().DownloadComplete();
  EXPECT_EQ(doc->Get("documentElement").Get("style").Get("overflow").ToString(), "auto");
  EXPECT_EQ(Form1->WebBrowser1->Left(), 50);
}

TEST_F(LauncherTest, DocumentWithoutCompatModeErrsOnlyFromDocumentCompletion) {
  StartClient(15);
  headless::PageSpec notHtml;
  notHtml.compatMode.reset();
  notHtml.html = false;
  platform().Pages[shell::FindChannel(15)->loginUrl] = notHtml;
  Form1->WebBrowser1->SetLeft(50);
  Web().FinishLoad();
  // One standard message from the document completion; the download completion stays silent.
  ASSERT_EQ(platform().MessageBoxes().size(), 1u);
  EXPECT_NE(platform().MessageBoxes()[0].text.find("compatMode"), String::npos);
  EXPECT_EQ(Form1->WebBrowser1->Left(), 50);  // the handler stopped before moving it
}

TEST_F(LauncherTest, DesignedLayout) {
  StartClient(15);
  EXPECT_EQ(Form1->Caption(), "Talvor1.0");
  EXPECT_EQ(Form1->Width(), 1134);
  EXPECT_EQ(Form1->Height(), 691);
  // Centred on the 1920 x 1080 screen.
  EXPECT_EQ(Form1->Left(), (1920 - 1134) / 2);
  EXPECT_EQ(Form1->Top(), (1080 - 691) / 2);
  EXPECT_TRUE(Native(*Form1).Style().borderless);
  EXPECT_EQ(Native(*Form1).ColorKey(), std::optional<Rgb>(0x00FFFF));
  EXPECT_EQ(Form1->Label1->Caption(), "version 1.0.4.11");
  EXPECT_EQ(Form1->Button1->Caption(), "测试走起");
  std::vector<String> tabs;
  for (TWinControl* c : Form1->TabList()) tabs.push_back(c->Name);
  EXPECT_EQ(tabs, (std::vector<String>{"Panel1", "Panel_CloseBtn", "Btn_YXGW_Panel",
                                       "Btn_KSCZ_Panel", "Panel2", "Panel3", "Edit1", "Button1"}));
  struct Box {
    TControl* control;
    TRect bounds;
  };
  const Box boxes[] = {
      {Form1->Panel1, Bounds(370, 195, 675, 360)},
      {Form1->WebBrowser1, Bounds(-3, -2, 681, 366)},
      {Form1->Panel_CloseBtn, Bounds(1050, 60, 36, 36)},
      {Form1->GraphicControl11, Bounds(0, 0, 36, 36)},
      {Form1->Btn_YXGW_Panel, Bounds(370, 104, 130, 60)},
      {Form1->Btn_KSCZ_Panel, Bounds(500, 104, 130, 60)},
      {Form1->Panel2, Bounds(785, 104, 130, 60)},
      {Form1->Panel3, Bounds(915, 104, 130, 60)},
      {Form1->Edit1, Bounds(120, 584, 366, 21)},
      {Form1->Button1, Bounds(492, 582, 75, 25)},
  };
  for (const Box& b : boxes) EXPECT_EQ(b.control->BoundsRect(), b.bounds) << b.control->Name;
  EXPECT_EQ(Form1->GraphicControl12->SkinNormal()->Width(), 130);
  EXPECT_EQ(Form1->GraphicControl11->SkinOver()->Height(), 36);
}

TEST_F(LauncherTest, HolesLetClicksThroughAndTheSurfaceDragsTheWindow) {
  StartClient(15);
  const TPoint o{Form1->Left(), Form1->Top()};
  // A transparent corner of the background is a hole: the click reaches no window of ours.
  EXPECT_EQ(platform().ClickAt({o.X + 5, o.Y + 5}), nullptr);
  // The painted background moves the window; its bottom-right corner resizes it.
  EXPECT_EQ(platform().ClickAt({o.X + 120, o.Y + 400}), &Native(*Form1));
  EXPECT_EQ(platform().ClickAt({o.X + 1133, o.Y + 690}), nullptr);  // transparent there
  app_->Run();
  ASSERT_EQ(platform().Drags().size(), 1u);
  EXPECT_EQ(platform().Drags()[0].part, WindowPart::Caption);
  // The browser panel answers for itself.
  EXPECT_EQ(platform().WindowAt({o.X + 600, o.Y + 300}), &Native(*Form1->WebBrowser1));
}

TEST_F(LauncherTest, CloseButtonEndsTheApplication) {
  StartClient(15);
  const TPoint c = Form1->GraphicControl11->ClientToScreen({18, 18});
  EXPECT_EQ(platform().ClickAt(c), &Native(*Form1->Panel_CloseBtn));
  app_->Run();
  EXPECT_TRUE(app_->Terminated());
}

TEST_F(LauncherTest, PortalButtonsRunTheirScriptOnlyForOperatorChannels) {
  for (int channel : {15, 0, 16}) {
    SCOPED_TRACE(channel);
    StartClient(channel);
    platform().ScriptsRun.clear();
    Web().FinishLoad();
    Form1->GraphicControl15Click(Form1->GraphicControl15);
    if (channel == 15) {
      ASSERT_EQ(platform().ScriptsRun.size(), 1u);
      EXPECT_EQ(platform().ScriptsRun[0].first,
                "window.open('" + String(shell::FindChannel(15)->forumUrl) +
                    "','_blank','channelmode=1,resizable=yes,toolbar=no,menubar=no,titlebar=no,"
                    "scrollbars=yes');");
      EXPECT_EQ(platform().ScriptsRun[0].second, "JavaScript");
    } else {
      EXPECT_TRUE(platform().ScriptsRun.empty());
    }
  }
}
