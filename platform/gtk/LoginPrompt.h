#pragma once
// The rules of the login dialog for a site that asks for HTTP authentication, apart from its
// widgets: how many wrong answers a site gets, and what the dialog says.
#include <string>
#include <string_view>

#include "ui/Utf8.h"

namespace ui::gtk {

// After this many wrong answers in a row the site is refused, as if the player had cancelled:
// a page that takes no answer would otherwise ask for ever.
inline constexpr int kLoginTries = 3;
// Longer site names and realms are cut: both come from the server, at any length.
inline constexpr std::size_t kLoginShownChars = 100;

class LoginTries {
 public:
  // A request for a login; retry: the engine refused the answer given before. Whether the
  // player is asked again (false: the site is refused).
  bool Ask(bool retry) {
    wrong_ = retry ? wrong_ + 1 : 0;
    return wrong_ < kLoginTries;
  }

 private:
  int wrong_ = 0;
};

// Text from the server, shown as it came but on one line and within kLoginShownChars.
inline std::string LoginShownText(std::string_view raw) {
  const std::string valid = ValidUtf8(raw);
  std::string out;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < valid.size(); ++i) {
    const unsigned char c = valid[i];
    if ((c & 0xC0) != 0x80 && chars++ == kLoginShownChars) {
      out += "\xE2\x80\xA6";  // …
      break;
    }
    out += c < 0x20 || c == 0x7F ? ' ' : char(c);
  }
  return out;
}

// What the dialog says about who asks: the site (or proxy) and the realm it gave.
inline std::string LoginPromptText(std::string_view site, std::string_view realm, bool proxy) {
  std::string text = proxy ? "代理服务器 " : "网站 ";
  text += LoginShownText(site);
  text += " 要求输入用户名和密码。";
  const std::string shownRealm = LoginShownText(realm);
  if (!shownRealm.empty())
    text += std::string(proxy ? "\n代理服务器的提示：“" : "\n网站的提示：“") + shownRealm + "”";
  return text;
}

}  // namespace ui::gtk
