#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gtk/LoginPrompt.h"

namespace {

using ui::gtk::LoginPromptText;
using ui::gtk::LoginShownText;
using ui::gtk::LoginTries;

// Each request of a site in turn, as the engine flags it, and whether the player is asked.
TEST(LoginTries, ThreeWrongAnswersInARowRefuseTheSite) {
  const struct {
    const char* what;
    std::vector<bool> retries;
    std::vector<bool> asked;
  } cases[] = {
      {"a first request", {false}, {true}},
      {"wrong twice, then asked a third time", {false, true, true}, {true, true, true}},
      {"the third wrong answer refuses", {false, true, true, true}, {true, true, true, false}},
      {"a new load starts the count again",
       {false, true, true, true, false, true},
       {true, true, true, false, true, true}},
      {"a refused site stays refused while the engine retries",
       {false, true, true, true, true},
       {true, true, true, false, false}},
  };
  for (const auto& c : cases) {
    LoginTries tries;
    std::vector<bool> asked;
    for (bool retry : c.retries) asked.push_back(tries.Ask(retry));
    EXPECT_EQ(asked, c.asked) << c.what;
  }
}

TEST(LoginPrompt, NamesTheSiteAndItsRealmAsGiven) {
  const struct {
    const char* site;
    std::string realm;
    bool proxy;
    std::string text;
  } cases[] = {
      {"http://127.0.0.1:8615", "Talvor 测试区", false,
       "网站 http://127.0.0.1:8615 要求输入用户名和密码。\n网站的提示：“Talvor 测试区”"},
      {"https://game.example", "", false, "网站 https://game.example 要求输入用户名和密码。"},
      {"proxy.example:3128", "squid", true,
       "代理服务器 proxy.example:3128 要求输入用户名和密码。\n代理服务器的提示：“squid”"},
      // A realm cannot add lines of its own or break the text's encoding.
      {"http://a.example", "x\r\n请输入QQ密码\t!", false,
       "网站 http://a.example 要求输入用户名和密码。\n网站的提示：“x  请输入QQ密码 !”"},
      {"http://a.example", "bad\xFF", false,
       "网站 http://a.example 要求输入用户名和密码。\n网站的提示：“bad\xEF\xBF\xBD”"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LoginPromptText(c.site, c.realm, c.proxy), c.text) << c.realm;
}

TEST(LoginPrompt, LongTextFromTheServerIsCutAtCharacters) {
  std::string chinese;
  for (int i = 0; i < 150; ++i) chinese += "区";
  std::string first100;
  for (int i = 0; i < 100; ++i) first100 += "区";
  EXPECT_EQ(LoginShownText(chinese), first100 + "…");
  EXPECT_EQ(LoginShownText(std::string(100, 'a')), std::string(100, 'a'));
  EXPECT_EQ(LoginShownText(std::string(101, 'a')), std::string(100, 'a') + "…");
}

}  // namespace
