// The game page's notifications: origins, who may show them, their pace and their cut texts.
#include <gtest/gtest.h>

#include "GameForm/NoticeRules.h"

using namespace gameform;

TEST(NoticeRules, OriginOfAnAddress) {
  struct Case {
    const char* url;
    const char* origin;
  };
  const Case cases[] = {
      {"http://game.example/play?sid=1", "http://game.example"},
      {"HTTPS://Game.Example:443/", "https://game.example"},
      {"https://game.example:8443/a#b", "https://game.example:8443"},
      {"http://game.example:80", "http://game.example"},
      {"http://game.example:0080/", "http://game.example"},
      {"http://game.example:443/", "http://game.example:443"},
      {"https://game.example:80/", "https://game.example:80"},
      {"http://game.example:/x", "http://game.example"},
      {"http://user:pw@game.example:81/", "http://game.example:81"},
      {"http://game.example?x=http://other.example/", "http://game.example"},
      {"http://game.example#@other.example", "http://game.example"},
      {"http://game.example\\@other.example/", "http://game.example"},
      {"http://[::1]:8080/", "http://[::1]:8080"},
      {"http://[::1]/", "http://[::1]"},
      {"http://127.0.0.1:8000", "http://127.0.0.1:8000"},
      // No origin of its own: never granted.
      {"about:blank", ""},
      {"client://loadgame|http://game.example/", ""},
      {"file:///home/player/game.html", ""},
      {"data:text/html,<p>", ""},
      {"javascript:alert(1)", ""},
      {"http:///play", ""},
      {"http://game.example:80a/", ""},
      {"http://game.example:65536/", ""},
      {"http://game.example:99999999999999999999/", ""},
      {"game.example/play", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(OriginOf(c.url), c.origin) << c.url;
}

TEST(NoticeRules, OnlyTheTopDocumentOfAGrantedOrigin) {
  const std::vector<std::string> granted = {"http://game.example", "https://s2.game.example:8443"};
  struct Case {
    const char* origin;
    bool top;
    bool allowed;
  };
  const Case cases[] = {
      {"http://game.example", true, true},
      // The engine's own spelling of an origin counts as the same origin.
      {"HTTP://GAME.example:80", true, true},
      {"https://s2.game.example:8443", true, true},
      {"http://game.example", false, false},  // a frame, even of the same origin
      {"http://ads.example", false, false},
      {"http://ads.example", true, false},
      {"https://game.example", true, false},  // another scheme is another origin
      {"http://game.example:8080", true, false},
      {"http://sub.game.example", true, false},
      {"", true, false},
      {"null", true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NoticesAllowed(granted, c.origin, c.top), c.allowed) << c.origin << " " << c.top;
  EXPECT_FALSE(NoticesAllowed({}, "http://game.example", true)) << "before the hand-off";
}

TEST(NoticeRules, OneEveryThreeSeconds) {
  struct Case {
    std::optional<std::uint32_t> last;
    std::uint32_t now;
    std::uint32_t wait;
  };
  const Case cases[] = {
      {std::nullopt, 5, 0},
      {1000, 1000, 3000},
      {1000, 1001, 2999},
      {1000, 3999, 1},
      {1000, 4000, 0},
      {1000, 90000, 0},
      // Across the tick count's wrap.
      {0xFFFFFF00u, 0x100u, 3000 - 0x200},
      {0xFFFFFF00u, 3000, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NoticeWait(c.last, c.now), c.wait) << c.last.value_or(0) << " " << c.now;
}

TEST(NoticeRules, TextsAreCutAtCharactersNotBytes) {
  const std::string ellipsis = "\xE2\x80\xA6";
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    std::string text;
    std::size_t limit;
    std::string cut;
  };
  const Case cases[] = {
      {"", 64, ""},
      {repeat("a", 64), 64, repeat("a", 64)},
      {repeat("a", 65), 64, repeat("a", 63) + ellipsis},
      {repeat("城", 64), 64, repeat("城", 64)},
      {repeat("城", 65), 64, repeat("城", 63) + ellipsis},
      {repeat("\xF0\x9F\x8F\xB0", 300), 256, repeat("\xF0\x9F\x8F\xB0", 255) + ellipsis},
      {repeat("a", 62) + "城堡" + "x", 64, repeat("a", 62) + "城" + ellipsis},
      {repeat("a", 62) + ellipsis + "b", 64, repeat("a", 62) + ellipsis + "b"},
      // Markup is text like any other: counted, never read.
      {"<b>&amp;</b>", 8, "<b>&amp" + ellipsis},
      // A byte that is not UTF-8 is one replacement character.
      {"ab\xFF"
       "cd",
       64,
       "ab\xEF\xBF\xBD"
       "cd"},
      {"\xFF\xFF\xFF", 2, "\xEF\xBF\xBD" + ellipsis},
  };
  for (const Case& c : cases) EXPECT_EQ(CutNoticeText(c.text, c.limit), c.cut) << c.text;
}
