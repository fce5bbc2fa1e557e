// What a window's browser may load, decided by the form library for every engine: the
// placeholder is never reached again, only addresses an engine loads in place go ahead, and a
// navigation the window's own handler replaced never loads. Through the real windows.
#include "tests/support/HeadlessFixture.h"

using testing_support::HeadlessTest;
using namespace ui;

namespace {
const String kGame = "http://game.example/play";
const String kState = "http://game.example/play?state=1";
}  // namespace

class NavigationTest : public HeadlessTest {
 protected:
  headless::HeadlessBrowser& Launcher() { return Browser(*Form1->WebBrowser1); }
  // The game window shows its placeholder, then the game handed over by the launcher.
  void PlayGame(bool engineAddsEveryEntry) {
    StartClient(15);
    Game().AddsEveryEntry = engineAddsEveryEntry;
    Game().FinishLoad();
    ASSERT_EQ(Game().LocationURL(), "about:blank");
    Launcher().PageNavigates("client://loadgame|" + kGame);
    Game().FinishLoad();
    ASSERT_EQ(Game().LocationURL(), kGame);
  }
};

TEST_F(NavigationTest, NoWalkThroughTheHistoryReachesThePlaceholder) {
  using V = std::optional<NavigationVerdict>;
  constexpr V kNoEntry = std::nullopt;
  struct Case {
    const char* name;
    bool ownState;  // the page adds an entry of its own (a link, pushState) first
    int delta;      // then walks this far
    // With an engine that puts the first page in the placeholder's place (the Windows
    // control) and with one that keeps every entry (WebKit).
    V replacing, keeping;
    String shown;  // what the window shows afterwards
  };
  const Case cases[] = {
      {"history.back() on the first page", false, -1, kNoEntry, NavigationVerdict::Placeholder,
       kGame},
      {"history.go(-2) from a state of its own", true, -2, kNoEntry, NavigationVerdict::Placeholder,
       kState},
      {"back to the site's own page", true, -1, NavigationVerdict::Load, NavigationVerdict::Load,
       kGame},
  };
  for (const Case& c : cases) {
    for (bool keeping : {false, true}) {
      SCOPED_TRACE(String(c.name) + (keeping ? ", every entry kept" : ", placeholder replaced"));
      PlayGame(keeping);
      if (c.ownState) {
        EXPECT_EQ(Game().PageNavigates(kState), NavigationVerdict::Load);
        Game().FinishLoad();
      }
      EXPECT_EQ(Game().PageGoes(c.delta), keeping ? c.keeping : c.replacing);
      Game().FinishLoad();
      EXPECT_EQ(Game().LocationURL(), c.shown);
      EXPECT_FALSE(Game().Pending());
      // F5 reloads what is shown, never the blank.
      const std::size_t requests = Game().Requests().size();
      Form2->RefreshGame();
      ASSERT_EQ(Game().Requests().size(), requests + 1);
      EXPECT_EQ(Game().Requests().back().url, c.shown);
      EXPECT_EQ(Game().Pending(), std::optional<String>(c.shown));
    }
  }
}

TEST_F(NavigationTest, OnlyTheFirstPageOverThePlaceholderTakesItsPlace) {
  PlayGame(false);
  Form2->RefreshGame();
  Game().FinishLoad();
  Form2->WebBrowser1->Navigate("about:blank");
  Game().FinishLoad();
  // The placeholder, the game over it, F5, and a blank page asked for later.
  EXPECT_EQ(Game().Entries(),
            (std::vector<HistoryEntry>{HistoryEntry::Add, HistoryEntry::ReplaceCurrent,
                                       HistoryEntry::Add, HistoryEntry::Add}));
  EXPECT_EQ(Game().History(), (std::vector<String>{kGame, kGame, "about:blank"}));
  // Going back from a blank page the window was sent to is the site's own history.
  EXPECT_EQ(Game().PageGoes(-1), std::optional<NavigationVerdict>(NavigationVerdict::Load));
}

TEST_F(NavigationTest, OnlyAddressesAnEngineLoadsInPlaceGoAhead) {
  struct Case {
    const char* address;
    NavigationVerdict verdict;
  };
  const Case cases[] = {
      {"http://game.example/next", NavigationVerdict::Load},
      {"HTTPS://game.example/next", NavigationVerdict::Load},
      {"data:text/html,hi", NavigationVerdict::Load},
      {"about:blank", NavigationVerdict::Load},
      // The engine's own rules keep a web page from local files; the library lets it ask.
      {"file:///etc/passwd", NavigationVerdict::Load},
      {"blob:http://game.example/5d1c", NavigationVerdict::Load},
      // Runs in the page, loads nothing.
      {"javascript:void(document.title='js')", NavigationVerdict::Load},
      {"foo:bar", NavigationVerdict::Unloadable},
      {"mailto:support@game.example", NavigationVerdict::Unloadable},
      // The game window has no hand-off of its own.
      {"client://loadgame|http://game.example/", NavigationVerdict::Unloadable},
      {"no scheme at all", NavigationVerdict::Unloadable},
  };
  const NavigationKind kinds[] = {NavigationKind::Link, NavigationKind::Script,
                                  NavigationKind::Form, NavigationKind::Redirect};
  PlayGame(false);
  for (const Case& c : cases) {
    for (NavigationKind kind : kinds) {
      for (bool topFrame : {true, false}) {
        SCOPED_TRACE(String(c.address) + " kind " + std::to_string(int(kind)) +
                     (topFrame ? " top" : " frame"));
        Game().Stop();
        EXPECT_EQ(Game().PageNavigates(c.address, kind, topFrame), c.verdict);
        const bool loads = topFrame && c.verdict == NavigationVerdict::Load;
        EXPECT_EQ(Game().Pending(), loads ? std::optional<String>(c.address) : std::nullopt);
        EXPECT_EQ(Game().LocationURL(), kGame);
      }
    }
  }
}

TEST_F(NavigationTest, ANavigationTheHandlerReplacedNeverLoads) {
  struct Case {
    int channel;
    String address;
    NavigationVerdict verdict;
    std::optional<String> launcherPending;
  };
  const String login = "http://login.example/next";
  const Case cases[] = {
      // The launcher sends its own browser to a blank page and stops it.
      {15, "client://loadgame|" + kGame, NavigationVerdict::Superseded, std::nullopt},
      // Channel 1 only stops it.
      {1, "http://s1.tlvr.game.example/enter?sid=1", NavigationVerdict::Superseded, std::nullopt},
      // Not a web address: the launcher cancels it and its login page loads on.
      {15, "client://loadgame|javascript:alert(1)", NavigationVerdict::Cancelled, login},
      {15, login, NavigationVerdict::Load, login},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    StartClient(c.channel);
    platform().ClearMessageBoxes();
    Launcher().Stop();
    Launcher().PageNavigates(login);
    EXPECT_EQ(Launcher().PageNavigates(c.address), c.verdict);
    EXPECT_EQ(Launcher().Pending(), c.launcherPending);
  }
}

TEST_F(NavigationTest, AHandlerThatNavigatesItsOwnBrowserSupersedesWhatItWasAskedAbout) {
  StartClient(15);
  std::vector<String> asked;
  Form1->WebBrowser1->OnBeforeNavigate2 = [&](TObject*, const OleVariant&, OleVariant& URL,
                                              OleVariant&, OleVariant&, OleVariant&, OleVariant&,
                                              bool&) {
    asked.push_back(URL.ToString());
    if (URL.ToString() == "http://login.example/old") Form1->WebBrowser1->Navigate(kState);
  };
  EXPECT_EQ(Launcher().PageNavigates("http://login.example/old"), NavigationVerdict::Superseded);
  EXPECT_EQ(asked, (std::vector<String>{"http://login.example/old", kState}));
  EXPECT_EQ(Launcher().Pending(), std::optional<String>(kState));
  // A walk back to the placeholder is refused before any handler is asked.
  asked.clear();
  Launcher().FinishLoad();
  EXPECT_EQ(Launcher().PageNavigates("about:blank", NavigationKind::BackForward),
            NavigationVerdict::Placeholder);
  EXPECT_TRUE(asked.empty());
}
