#include "platform/gtk/NoticePage.h"

#include <string_view>

#include "platform/gtk/GObjectPtr.h"

namespace ui::gtk {

namespace {

constexpr long kShownChars = 200;                // of the address, on the page
constexpr std::size_t kLinkedBytes = 64 * 1024;  // longer addresses are not linked

// The address comes from outside: any bytes, any length.
std::string Valid(const std::string& address) {
  GCharPtr valid(g_utf8_make_valid(address.data(), gssize(address.size())));
  return valid.get();
}

std::string Shown(const std::string& valid) {
  if (g_utf8_strlen(valid.c_str(), -1) <= kShownChars) return valid;
  GCharPtr cut(g_utf8_substring(valid.c_str(), 0, kShownChars));
  return std::string(cut.get()) + "\xE2\x80\xA6";  // …
}

}  // namespace

std::string MarkupEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string NoticePageHtml(const char* title, const char* headline, const std::string& address) {
  const NoticePageButton& b = kNoticeReloadButton;
  const std::string valid = Valid(address);
  const std::string href =
      valid.empty() || valid.size() > kLinkedBytes ? "about:blank" : MarkupEscaped(valid);
  std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>";
  html += title;
  html +=
      "</title><style>body{margin:0;background:#f4f4f4;color:#222;font:16px sans-serif}"
      "p{position:absolute;left:40px;right:40px;margin:0;overflow:hidden;white-space:nowrap;"
      "text-overflow:ellipsis}#what{top:40px;font-size:20px;font-weight:bold}"
      "#where{top:84px;color:#555}"
      "a{position:absolute;box-sizing:border-box;text-align:center;text-decoration:none;"
      "background:#2a6fc9;color:#fff;border-radius:4px;";
  html += "left:" + std::to_string(b.x) + "px;top:" + std::to_string(b.y) +
          "px;width:" + std::to_string(b.width) + "px;height:" + std::to_string(b.height) +
          "px;line-height:" + std::to_string(b.height) + "px}</style></head><body>";
  html += "<p id=\"what\">";
  html += headline;
  html += "</p><p id=\"where\">地址：";
  html += MarkupEscaped(Shown(valid));
  html += "</p><a id=\"reload\" href=\"" + href + "\">重新加载</a></body></html>";
  return html;
}

}  // namespace ui::gtk
