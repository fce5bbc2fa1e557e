// The game page's desktop notifications: who may show them, how often, what reaches the
// desktop, and what a click on one does.
#include "tests/support/HeadlessFixture.h"

using testing_support::HeadlessTest;
using namespace ui;

namespace {
const String kGame = "http://game.example/play";
const String kOrigin = "http://game.example";
using Event = headless::HeadlessBrowser::NoticeEvent;

String Repeat(const String& s, int n) {
  String out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
}  // namespace

class PageNoticesTest : public HeadlessTest {
 protected:
  void StartGame() {
    StartClient(15);
    HandOverGame(15, kGame);
    Game().FinishLoad();
  }
  headless::HeadlessTrayIcon* Tray() {
    return platform().TrayIcons().empty() ? nullptr : platform().TrayIcons().front();
  }
  std::vector<DesktopNotice> OnDesktop() {
    return Tray() ? Tray()->NoticesShown() : std::vector<DesktopNotice>{};
  }
  std::size_t NotifyCalls() { return Tray() ? Tray()->NoticesAsked().size() : 0; }
  std::vector<String> TitlesOnDesktop() {
    std::vector<String> titles;
    for (const DesktopNotice& n : OnDesktop()) titles.push_back(n.title);
    return titles;
  }
  // The game page shows one as its top document.
  int Send(const String& title, const String& tag = {}) {
    return Game().PageShowsNotice(kOrigin, title, "", tag);
  }
  // The game window is the front-most window where the player looks at it.
  bool GameInFront() {
    const TRect r = Form2->BoundsRect();
    const headless::HeadlessWindow* front =
        platform().WindowAt({r.Left + r.Width() / 2, r.Top + r.Height() / 2});
    return front &&
           (front == &Native(*Form2) || platform().IsChild(Form2->Handle(), front->Handle()));
  }
};

// Granted to the game page's own top document from the hand-off on, for the handed-over origin
// and the origins its top document loads; refused without a question to anything else.
TEST_F(PageNoticesTest, OnlyTheGamePagesTopDocumentMayShowThem) {
  StartClient(15);
  headless::HeadlessBrowser& launcher = Browser(*Form1->WebBrowser1);
  EXPECT_FALSE(Game().PageAsksNotices(kOrigin)) << "before the hand-off";
  EXPECT_FALSE(Game().PageAsksNotices("about:blank"));
  HandOverGame(15, kGame);
  // Granted from the hand-off, before the game's first document has loaded.
  EXPECT_TRUE(Game().PageAsksNotices(kOrigin));
  Game().FinishLoad();
  ASSERT_EQ(Game().PageNavigates("https://s2.game.example:8443/world"), NavigationVerdict::Load);
  EXPECT_FALSE(Game().PageAsksNotices("https://s2.game.example:8443"))
      << "asked for, not yet loaded";
  Game().FinishLoad();
  // A frame's document of another origin is not the game page's.
  Game().Events().NavigationCommitted("http://ads.example/banner", false);
  struct Case {
    const char* name;
    headless::HeadlessBrowser* browser;
    String origin;
    bool top;
    bool granted;
  };
  const Case cases[] = {
      {"handed-over origin", &Game(), kOrigin, true, true},
      {"same, the engine's spelling", &Game(), "HTTP://Game.Example:80", true, true},
      {"after a top navigation", &Game(), "https://s2.game.example:8443", true, true},
      {"a frame of another origin", &Game(), "http://ads.example", false, false},
      {"a frame of the game's origin", &Game(), kOrigin, false, false},
      {"another origin as the top document", &Game(), "http://ads.example", true, false},
      {"another port", &Game(), "http://game.example:8080", true, false},
      {"the launcher's page", &launcher, "http://login.example", true, false},
      {"the launcher's page, the game's origin", &launcher, kOrigin, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.browser->PageAsksNotices(c.origin, c.top), c.granted);
    // A notification shown without asking is held to the same rule; a refused one is closed.
    const std::size_t before = NotifyCalls();
    platform().AdvanceTime(3000);
    const int id = c.browser->PageShowsNotice(c.origin, c.name, "", "", c.top);
    EXPECT_EQ(NotifyCalls(), before + (c.granted ? 1 : 0));
    if (!c.granted) {
      ASSERT_FALSE(c.browser->NoticeEvents.empty());
      EXPECT_EQ(c.browser->NoticeEvents.back(), (Event{id, false}));
    }
  }
  EXPECT_TRUE(platform().MessageBoxes().empty());
}

// At most one every 3 s: the first at once, the newest of those asked for sooner when the 3 s
// are over, the ones it replaced never.
TEST_F(PageNoticesTest, OneEveryThreeSecondsTheNewestWaiting) {
  StartGame();
  std::vector<int> ids;
  for (int i = 0; i < 100; ++i) {
    ids.push_back(Send("第" + std::to_string(i) + "次"));
    platform().AdvanceTime(20);
  }
  EXPECT_EQ(TitlesOnDesktop(), (std::vector<String>{"第0次"})) << "in 2 s";
  platform().AdvanceTime(999);
  EXPECT_EQ(NotifyCalls(), 1u);
  platform().AdvanceTime(1);  // 3 s after the first
  EXPECT_EQ(TitlesOnDesktop(), (std::vector<String>{"第0次", "第99次"}));
  // Each one replaced while it waited was closed for the page, and nothing else.
  std::vector<Event> closed;
  for (int i = 1; i < 99; ++i) closed.push_back({ids[std::size_t(i)], false});
  EXPECT_EQ(Game().NoticeEvents, closed);
  platform().AdvanceTime(60000);
  EXPECT_EQ(NotifyCalls(), 2u);
  // Quiet for 3 s: the next one shows at once again, then the pace holds from it.
  Send("at once");
  EXPECT_EQ(NotifyCalls(), 3u);
  platform().AdvanceTime(2999);
  Send("waits");
  EXPECT_EQ(NotifyCalls(), 3u);
  platform().AdvanceTime(1);
  EXPECT_EQ(NotifyCalls(), 4u);
  EXPECT_EQ(OnDesktop().back().title, "waits");
  // A reload does not start the pace over.
  Form2->RefreshGame();
  Game().FinishLoad();
  Send("after F5");
  EXPECT_EQ(NotifyCalls(), 4u);
  platform().AdvanceTime(3000);
  EXPECT_EQ(OnDesktop().back().title, "after F5");
}

TEST_F(PageNoticesTest, ATagReplacesTheEarlierOneOfThatTag) {
  StartGame();
  const int first = Send("城墙 1", "wall");
  platform().AdvanceTime(3000);
  Send("兵营", "barracks");
  platform().AdvanceTime(3000);
  Send("城墙 2", "wall");
  ASSERT_EQ(NotifyCalls(), 3u);
  const auto& asked = Tray()->NoticesAsked();
  EXPECT_EQ(asked[1].replaces, 0) << "another tag";
  EXPECT_EQ(asked[2].replaces, asked[0].notice.id);
  EXPECT_EQ(TitlesOnDesktop(), (std::vector<String>{"兵营", "城墙 2"}));
  EXPECT_EQ(Game().NoticeEvents, (std::vector<Event>{{first, false}}));
  // One that waits is replaced by the next, of its tag or not; no tag replaces nothing shown.
  const int waiting = Send("城墙 3", "wall");
  Send("无标签");
  platform().AdvanceTime(3000);
  EXPECT_EQ(TitlesOnDesktop(), (std::vector<String>{"兵营", "城墙 2", "无标签"}));
  EXPECT_EQ(Game().NoticeEvents.back(), (Event{waiting, false}));
  EXPECT_EQ(Tray()->NoticesAsked().back().replaces, 0);
}

// Title and body reach the desktop as written, cut at 64 and 256 characters (not bytes), "…"
// included.
TEST_F(PageNoticesTest, TextsReachTheDesktopAsWrittenAndCut) {
  StartGame();
  const String castle = "\xF0\x9F\x8F\xB0";  // four bytes
  const String ellipsis = "…";
  Game().PageShowsNotice(kOrigin, Repeat("城", 70), Repeat(castle, 300));
  platform().AdvanceTime(3000);
  Game().PageShowsNotice(kOrigin, Repeat("城", 64), "<b>攻城</b> &amp; <i>\n& done");
  ASSERT_EQ(OnDesktop().size(), 2u);
  EXPECT_EQ(OnDesktop()[0].title, Repeat("城", 63) + ellipsis);
  EXPECT_EQ(OnDesktop()[0].body, Repeat(castle, 255) + ellipsis);
  EXPECT_EQ(OnDesktop()[1].title, Repeat("城", 64));
  EXPECT_EQ(OnDesktop()[1].body, "<b>攻城</b> &amp; <i>\n& done");
}

// A click brings the game back in front wherever it was, and the page hears it.
TEST_F(PageNoticesTest, AClickBringsTheGameBackAndThePageHearsIt) {
  enum class Away { PutAwayByF9, Minimised, Behind, InFront };
  for (const Away away : {Away::PutAwayByF9, Away::Minimised, Away::Behind, Away::InFront}) {
    SCOPED_TRACE(int(away));
    app_.reset();
    StartGame();
    platform().Muted = false;
    if (away == Away::PutAwayByF9) Keystroke(VK_F9, {}, Form2->WebBrowser1->Handle());
    if (away == Away::Minimised) Form2->GraphicControl13Click(Form2->GraphicControl13);
    if (away == Away::Behind) {
      // Another of the client's windows over the game's middle.
      const TRect r = Form2->BoundsRect();
      Form3->SetLeft(r.Left + r.Width() / 2 - 100);
      Form3->SetTop(r.Top + r.Height() / 2 - 100);
      Form3->Show();
    }
    const int id = Send("战斗结束");
    ASSERT_EQ(OnDesktop().size(), 1u);
    EXPECT_EQ(Form2->Visible(), away != Away::PutAwayByF9);
    EXPECT_EQ(GameInFront(), away == Away::InFront);
    Tray()->ClickNotice(OnDesktop()[0].id);
    EXPECT_TRUE(Form2->Visible());
    EXPECT_FALSE(Native(*Form2).IsMinimized());
    EXPECT_TRUE(GameInFront());
    EXPECT_FALSE(Tray()->IsVisible());
    EXPECT_FALSE(platform().Muted) << "the game's sound comes back with it";
    EXPECT_EQ(Game().NoticeEvents, (std::vector<Event>{{id, true}}));
    EXPECT_TRUE(platform().MessageBoxes().empty());
    Form3->Hide();
  }
}

TEST_F(PageNoticesTest, ClosedOnTheDesktopOrByThePage) {
  StartGame();
  const int byDesktop = Send("一");
  Tray()->CloseNotice(OnDesktop()[0].id);
  EXPECT_TRUE(OnDesktop().empty());
  EXPECT_EQ(Game().NoticeEvents, (std::vector<Event>{{byDesktop, false}}));
  platform().AdvanceTime(3000);
  const int byPage = Send("二");
  const int desktopId = OnDesktop()[0].id;
  Game().PageClosesNotice(byPage);
  EXPECT_TRUE(OnDesktop().empty());
  EXPECT_EQ(Tray()->NoticesWithdrawn(), (std::vector<int>{desktopId}));
  // One the page closes while it waits never shows.
  const int waiting = Send("三");
  Game().PageClosesNotice(waiting);
  platform().AdvanceTime(10000);
  EXPECT_EQ(NotifyCalls(), 2u);
  // The page hears nothing of what it closed itself, and a click on a gone one does nothing.
  EXPECT_EQ(Game().NoticeEvents.size(), 1u);
  EXPECT_THROW(Tray()->ClickNotice(desktopId), Exception);
}

// The client's end takes its notifications off the desktop, the one waiting never shows.
TEST_F(PageNoticesTest, TheClientsEndWithdrawsThem) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const bool byIconMenu : {false, true}) {
    SCOPED_TRACE(byIconMenu);
    app_.reset();
    StartGame();
    Send("一", "a");
    platform().AdvanceTime(3000);
    Send("二", "b");
    Send("三");
    ASSERT_EQ(OnDesktop().size(), 2u);
    if (byIconMenu) {
      Keystroke(VK_F9, {}, Form2->WebBrowser1->Handle());
      Tray()->RightClick({1900, 1060});
      EXPECT_EXIT(platform().ChooseMenuItem(0), ::testing::ExitedWithCode(0),
                  "ending with 0 notifications on the desktop");
    } else {
      EXPECT_EXIT(Form2->N5Click(nullptr), ::testing::ExitedWithCode(0),
                  "ending with 0 notifications on the desktop");
    }
  }
}

// No notification service: nothing fails, nothing is shown, one line in the log for the run.
TEST_F(PageNoticesTest, WithoutANotificationServiceNothingFails) {
  platform().NotificationService = false;
  StartGame();
  ::testing::internal::CaptureStderr();
  std::vector<int> ids;
  for (int i = 0; i < 5; ++i) {
    ids.push_back(Send("第" + std::to_string(i) + "次", "t"));
    platform().AdvanceTime(3000);
  }
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(OnDesktop().empty());
  EXPECT_EQ(NotifyCalls(), 5u) << "asked each time: a service may start meanwhile";
  const String line =
      "talvor: notifications: the desktop has no notification service; the game page's "
      "notifications are not shown\n";
  EXPECT_EQ(log, line);
  std::vector<Event> closed;
  for (int id : ids) closed.push_back({id, false});
  EXPECT_EQ(Game().NoticeEvents, closed);
  EXPECT_TRUE(platform().MessageBoxes().empty());
  EXPECT_FALSE(Tray()->IsVisible()) << "the icon is made for it, not shown";
  // The game goes on as before.
  Keystroke(VK_F9, {}, Form2->WebBrowser1->Handle());
  EXPECT_FALSE(Form2->Visible());
  Tray()->Click();
  EXPECT_TRUE(Form2->Visible());
  // A service that starts later shows the next one.
  platform().NotificationService = true;
  Send("来了");
  EXPECT_EQ(TitlesOnDesktop(), (std::vector<String>{"来了"}));
}
