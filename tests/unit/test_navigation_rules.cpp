// The rules every engine's navigations and responses are decided by (ui/Navigation.h).
#include <gtest/gtest.h>

#include "ui/Navigation.h"

using namespace ui;

TEST(NavigationRules, SchemesThatLoadInPlace) {
  struct Case {
    const char* address;
    const char* scheme;
    bool loads;
  };
  const Case cases[] = {
      {"http://game.example/", "http", true},
      {"HTTPS://GAME.EXAMPLE/", "https", true},
      {"about:blank", "about", true},
      {"data:text/html,hi", "data", true},
      {"file:///etc/passwd", "file", true},
      {"blob:http://game.example/5d1c", "blob", true},
      {"res://browser.dll/error.htm", "res", true},
      {"mailto:gm@game.example", "mailto", false},
      {"javascript:void(0)", "javascript", false},
      {"client://loadgame|http://game.example/", "client", false},
      {"foo:bar", "foo", false},
      {"web+game.x-1:thing", "web+game.x-1", false},
      // No scheme: it starts with no letter, holds what no scheme may, or has no colon.
      {"1http://game.example/", "", false},
      {"ht tp://game.example/", "", false},
      {"//game.example/", "", false},
      {"game.example", "", false},
      {":", "", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(SchemeOf(c.address), c.scheme);
    EXPECT_EQ(LoadsInPlace(c.address), c.loads);
  }
}

TEST(NavigationRules, VerdictsInTheOrderTheyAreTaken) {
  struct Case {
    const char* name;
    NavigationKind kind;
    const char* address;
    bool cancel, superseded;
    NavigationVerdict before, after;
  };
  using K = NavigationKind;
  using V = NavigationVerdict;
  const Case cases[] = {
      {"a link", K::Link, "http://a.example/", false, false, V::Load, V::Load},
      {"back to the placeholder", K::BackForward, "about:blank", false, false, V::Placeholder,
       V::Load},
      {"a link to a blank page", K::Link, "about:blank", false, false, V::Load, V::Load},
      {"back to a page", K::BackForward, "http://a.example/", false, false, V::Load, V::Load},
      {"cancelled", K::Form, "http://a.example/", true, false, V::Load, V::Cancelled},
      {"a hand-off", K::Link, "client://loadgame|x", false, false, V::Load, V::Unloadable},
      {"a script", K::Script, "javascript:go()", false, false, V::Load, V::Load},
      // The handler's own request wins over its cancel and over what it could not load.
      {"replaced and cancelled", K::Other, "http://a.example/", true, true, V::Load, V::Superseded},
      {"a replaced hand-off", K::Link, "client://loadgame|x", false, true, V::Load, V::Superseded},
      {"a cancelled hand-off", K::Link, "client://loadgame|x", true, false, V::Load, V::Cancelled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PageNavigation navigation{NavigationRequest{c.address}, true, c.kind};
    EXPECT_EQ(VerdictBeforeHandler(navigation), c.before);
    EXPECT_EQ(VerdictAfterHandler(navigation, c.cancel, c.superseded), c.after);
  }
}

TEST(NavigationRules, ThePlaceholderIsReplacedOnlyByAPage) {
  EXPECT_EQ(HistoryEntryFor("about:blank", "http://a.example/"), HistoryEntry::ReplaceCurrent);
  EXPECT_EQ(HistoryEntryFor("about:blank", "about:blank"), HistoryEntry::Add);
  EXPECT_EQ(HistoryEntryFor("", "http://a.example/"), HistoryEntry::Add);
  EXPECT_EQ(HistoryEntryFor("http://a.example/", "about:blank"), HistoryEntry::Add);
  EXPECT_EQ(HistoryEntryFor("http://a.example/", "http://a.example/"), HistoryEntry::Add);
}

TEST(NavigationRules, ResponsesShownRefusedOrLeftToOurErrorPage) {
  struct Case {
    const char* name;
    PageResponse response;
    ResponseVerdict verdict;
  };
  auto response = [](bool typeShown, bool attachment, bool mainDocument, unsigned status,
                     std::optional<std::uint64_t> length) {
    return PageResponse{typeShown, attachment, mainDocument, status, length};
  };
  const Case cases[] = {
      {"a page", response(true, false, true, 200, 512), ResponseVerdict::Show},
      {"an empty page", response(true, false, true, 200, 0), ResponseVerdict::Show},
      {"a type not shown", response(false, false, true, 200, 512), ResponseVerdict::Refuse},
      {"an attachment", response(true, true, true, 200, 512), ResponseVerdict::Refuse},
      {"an empty 404", response(true, false, true, 404, 0), ResponseVerdict::RefuseEmptyError},
      {"an empty 500 attachment", response(true, true, true, 500, 0), ResponseVerdict::Refuse},
      {"a 404 of the server's own", response(true, false, true, 404, 90), ResponseVerdict::Show},
      // A body that runs to the end of the connection may be the server's own page.
      {"a 500 of unknown length", response(true, false, true, 500, std::nullopt),
       ResponseVerdict::Show},
      {"an empty 399", response(true, false, true, 399, 0), ResponseVerdict::Show},
      {"a frame's empty 404", response(true, false, false, 404, 0), ResponseVerdict::Show},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ResponseVerdictOf(c.response), c.verdict);
  }
}

TEST(NavigationRules, OnTheCrashPageOnlyItsReloadButtonIsOurs) {
  using S = CrashPageState;
  using V = CrashPageVerdict;
  struct Case {
    S state;
    NavigationKind kind;
    V verdict;
  };
  const Case cases[] = {
      {S::Loading, NavigationKind::Other, V::Ours},
      {S::Loading, NavigationKind::Link, V::Site},
      {S::Shown, NavigationKind::Link, V::Reload},
      {S::Shown, NavigationKind::BackForward, V::Site},
      {S::Shown, NavigationKind::Other, V::Site},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.state)) + " " + std::to_string(int(c.kind)));
    EXPECT_EQ(CrashPageVerdictOf(c.state, c.kind), c.verdict);
  }
}
