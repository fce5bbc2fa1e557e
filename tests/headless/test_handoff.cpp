#include "channel/ChannelTable.h"
#include "tests/support/HeadlessFixture.h"

using testing_support::HeadlessTest;
using namespace ui;

class HandoffTest : public HeadlessTest {
 protected:
  headless::HeadlessBrowser& Launcher() { return Browser(*Form1->WebBrowser1); }
  bool InGame() { return !Native(*Form1).IsVisible() && Native(*Form2).IsVisible(); }
  // The launcher's browser reports a navigation with a request of its own.
  void BeforeNavigate(const String& url, bool& cancel, bool topFrame = true) {
    NavigationRequest request(url);
    request.flags = 4;
    request.targetFrame = "main";
    request.postData = {'s', '=', '1'};
    request.headers = "Content-Type: application/x-www-form-urlencoded\r\n";
    Launcher().Events().DecideNavigation(request, topFrame, cancel);
  }
};

TEST_F(HandoffTest, EachHandlerHandsOverPerChannel) {
  struct Case {
    int channel;
    String address;
    String game;
    bool blanksLauncher;
  };
  const Case cases[] = {
      {15, "client://loadgame|http://s12.game.example/play?sid=12",
       "http://s12.game.example/play?sid=12", true},
      {1, "http://s1.tlvr.game.example/enter?sid=1", "http://s1.tlvr.game.example/enter?sid=1",
       false},
      {16, "client://loadgame|https://game.example/", "https://game.example/", true},
  };
  for (const Case& c : cases) {
    for (bool beforeNavigation : {true, false}) {
      SCOPED_TRACE(std::to_string(c.channel) + (beforeNavigation ? " before" : " complete"));
      StartClient(c.channel);
      platform().ClearMessageBoxes();
      const std::size_t launcherRequests = Launcher().Requests().size();
      bool cancel = false;
      if (beforeNavigation)
        BeforeNavigate(c.address, cancel);
      else
        Launcher().Events().NavigationCommitted(c.address, true);
      EXPECT_FALSE(cancel);
      EXPECT_TRUE(InGame());
      EXPECT_TRUE(Form2->GameStarted());
      EXPECT_EQ(Form2->Channel(), c.channel);
      const auto& request = Game().Requests().back();
      EXPECT_EQ(request.url, c.game);
      if (beforeNavigation) {
        // The intercepted navigation's request goes along unchanged.
        EXPECT_EQ(request.flags, 4);
        EXPECT_EQ(request.targetFrame, "main");
        EXPECT_EQ(request.postData, (OleBytes{'s', '=', '1'}));
        EXPECT_EQ(request.headers, "Content-Type: application/x-www-form-urlencoded\r\n");
      } else {
        EXPECT_TRUE(request.flags == 0 && request.postData.empty());
      }
      // With the marker the hidden launcher is left on an empty page; channel 1 only stops.
      EXPECT_EQ(Launcher().Requests().size(), launcherRequests + (c.blanksLauncher ? 1 : 0));
      if (c.blanksLauncher) {
        EXPECT_EQ(Launcher().Requests().back().url, "about:blank");
      }
      // Only the game page keeps its timers while put away; the hidden launcher's slows down.
      EXPECT_TRUE(Game().RunsWhileHidden());
      EXPECT_FALSE(Launcher().RunsWhileHidden());
      EXPECT_TRUE(platform().MessageBoxes().empty());
    }
  }
}

TEST_F(HandoffTest, TestBoxHandsOverInTestMode) {
  StartClient(0);
  Native(*Form1->Edit1).Type("client://loadgame|http://game.example/");
  Native(*Form1->Button1).Press();
  EXPECT_TRUE(InGame());
  EXPECT_EQ(Game().Requests().back().url, "http://game.example/");
  EXPECT_EQ(Form2->Channel(), 0);
}

TEST_F(HandoffTest, ChannelSixMaximisesAndHidesTheTitleAtOnce) {
  for (bool beforeNavigation : {true, false}) {
    StartClient(6);
    const String address = "client://loadgame|http://game.example/six";
    bool cancel = false;
    if (beforeNavigation)
      BeforeNavigate(address, cancel);
    else
      Launcher().Events().NavigationCommitted(address, true);
    EXPECT_FALSE(Form2->Label1->Visible());
    EXPECT_TRUE(Form2->Maximized());
    EXPECT_EQ(Form2->BoundsRect(), (TRect{0, 0, 1920, 1040}));
    EXPECT_FALSE(Form2->GraphicControl12->Visible());
    EXPECT_TRUE(Form2->GraphicControl15->Visible());
  }
}

TEST_F(HandoffTest, RepeatedAndFrameHandoffsNavigateAgain) {
  StartClient(15);
  bool cancel = false;
  BeforeNavigate("client://loadgame|http://game.example/1", cancel);
  // The launcher's browser reports the completion of the hand-off address after all.
  Launcher().Events().NavigationCommitted("client://loadgame|http://game.example/1", true);
  // A frame of the login page hands over too.
  BeforeNavigate("client://loadgame|http://game.example/2", cancel, false);
  std::vector<String> urls;
  for (const auto& r : Game().Requests()) urls.push_back(r.url);
  EXPECT_EQ(urls, (std::vector<String>{"about:blank", "http://game.example/1",
                                       "http://game.example/1", "http://game.example/2"}));
  EXPECT_TRUE(InGame());
}

TEST_F(HandoffTest, OrdinaryNavigationsChangeNothing) {
  for (const char* address :
       {"about:blank", "http://s1.tlvr.game.example/", "CLIENT://LOADGAME|http://game.example/"}) {
    SCOPED_TRACE(address);
    StartClient(15);
    bool cancel = false;
    BeforeNavigate(address, cancel);
    Launcher().Events().NavigationCommitted(String(address), true);
    EXPECT_FALSE(cancel);
    EXPECT_TRUE(Native(*Form1).IsVisible());
    EXPECT_FALSE(Native(*Form2).IsVisible());
    EXPECT_EQ(Game().Requests().size(), 1u);
  }
}

TEST_F(HandoffTest, AddressesThatAreNoWebAddressesAreRefused) {
  const String longScript = "client://loadgame|javascript:" + String(200, 'x');
  struct Case {
    String address;
    String named;  // what the message quotes
  };
  const auto box = [](const String& named) {
    return "登录页面给出的游戏地址“" + named +
           "”不是网页地址，游戏没有启动。请重新登录，或联系客服。";
  };
  const Case cases[] = {
      {"client://loadgame|javascript:alert(1)", "javascript:alert(1)"},
      {"client://loadgame|file:///etc/passwd", "file:///etc/passwd"},
      {"client://loadgame|data:text/html,hi", "data:text/html,hi"},
      {"client://loadgame|", ""},
      {"http://login.example/done?go=client://loadgame|http://game.example/",
       "le/done?go=client://loadgame|http://game.example/"},
      {longScript, "javascript:" + String(66, 'x') + "..."},
  };
  for (const Case& c : cases) {
    for (bool beforeNavigation : {true, false}) {
      SCOPED_TRACE(c.address + (beforeNavigation ? " before" : " complete"));
      StartClient(15);
      platform().ClearMessageBoxes();
      const String login = shell::FindChannel(15)->loginUrl;
      if (beforeNavigation) {
        Launcher().PageNavigates(c.address);
        // Cancelled: the login page keeps loading as before.
        EXPECT_EQ(Launcher().Pending(), std::optional<String>(login));
      } else {
        Launcher().Events().NavigationCommitted(c.address, true);
      }
      EXPECT_TRUE(Native(*Form1).IsVisible());
      EXPECT_FALSE(Native(*Form2).IsVisible());
      EXPECT_FALSE(Form2->GameStarted());
      EXPECT_EQ(Game().Requests().size(), 1u);
      EXPECT_EQ(Launcher().Requests().back().url, login);
      ASSERT_EQ(platform().MessageBoxes().size(), 1u);
      EXPECT_EQ(platform().MessageBoxes()[0].kind, MessageKind::Error);
      EXPECT_EQ(platform().MessageBoxes()[0].text, box(c.named));
    }
  }
}

TEST_F(HandoffTest, ChannelOneRefusesWhatIsNoWebAddress) {
  StartClient(1);
  bool cancel = false;
  BeforeNavigate("javascript:location='tlvr'", cancel);
  EXPECT_TRUE(cancel);
  EXPECT_TRUE(Native(*Form1).IsVisible());
  EXPECT_EQ(platform().MessageBoxes().size(), 1u);
}

TEST_F(HandoffTest, HiddenLauncherGivesBackItsBackgroundAndPaintsItWholeWhenShownAgain) {
  StartClient(15);
  const Pixels shown = Native(*Form1).Render();
  TBitmap& background = Form1->Image1->Picture();
  ASSERT_FALSE(background.Empty());
  const TSize size{background.Width(), background.Height()};
  bool cancel = false;
  BeforeNavigate("client://loadgame|http://game.example/1", cancel);
  ASSERT_TRUE(InGame());
  EXPECT_TRUE(background.Purged());
  EXPECT_EQ((TSize{background.Width(), background.Height()}), size);
  Form1->Show();
  EXPECT_EQ(Native(*Form1).Render().argb, shown.argb);
  EXPECT_FALSE(background.Purged());
}

TEST(PictureTest, OnlyAPictureThatCanBeDecodedAgainIsGivenBack) {
  TBitmap made;
  made.SetPixels(Pixels{2, 1, {0xFF102030u, 0xFF405060u}});
  made.Purge();
  EXPECT_FALSE(made.Purged());
  EXPECT_EQ(made.Data().argb, (std::vector<std::uint32_t>{0xFF102030u, 0xFF405060u}));

  TBitmap skin;
  skin.LoadFromResourceName("Bitmap_1");
  const std::vector<std::uint32_t> decoded = skin.Data().argb;
  TBitmap copy;
  copy.Assign(skin);
  skin.Purge();
  copy.Purge();
  EXPECT_TRUE(skin.Purged() && copy.Purged());
  EXPECT_EQ(copy.Data().argb, decoded);
  // A picture set in memory over a skin is no longer the skin's to give back.
  skin.SetPixels(Pixels{2, 1, {0xFF102030u, 0xFF405060u}});
  skin.Purge();
  EXPECT_EQ(skin.Data().argb, made.Data().argb);
}
