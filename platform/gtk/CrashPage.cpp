#include "platform/gtk/CrashPage.h"

#include <string_view>

#include "platform/gtk/GObjectPtr.h"

namespace ui::gtk {

namespace {

constexpr long kShownChars = 200;                // of the address, on the page
constexpr std::size_t kLinkedBytes = 64 * 1024;  // longer addresses are not linked

std::string Escaped(std::string_view text) {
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

const char* Headline(WebKitWebProcessTerminationReason reason) {
  return reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "页面占用内存过多，页面进程已被终止。"
                                                            : "页面进程意外终止。";
}

constexpr char kPageKey[] = "talvor-crash-page";

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event == WEBKIT_LOAD_FINISHED) g_object_set_data(G_OBJECT(view), kPageKey, nullptr);
}

void OnTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer) {
  if (g_object_get_data(G_OBJECT(view), kPageKey)) return;  // the page itself died loading
  g_object_set_data(G_OBJECT(view), kPageKey, GINT_TO_POINTER(1));
  const char* uri = webkit_web_view_get_uri(view);
  ShowCrashPage(view, uri ? uri : "", reason);
}

}  // namespace

std::string CrashPageHtml(const std::string& address, WebKitWebProcessTerminationReason reason) {
  const CrashPageButton& b = kCrashReloadButton;
  const std::string valid = Valid(address);
  const std::string href =
      valid.empty() || valid.size() > kLinkedBytes ? "about:blank" : Escaped(valid);
  std::string html =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>页面进程意外终止</title>"
      "<style>body{margin:0;background:#f4f4f4;color:#222;font:16px sans-serif}"
      "p{position:absolute;left:40px;right:40px;margin:0;overflow:hidden;white-space:nowrap;"
      "text-overflow:ellipsis}#what{top:40px;font-size:20px;font-weight:bold}"
      "#where{top:84px;color:#555}"
      "a{position:absolute;box-sizing:border-box;text-align:center;text-decoration:none;"
      "background:#2a6fc9;color:#fff;border-radius:4px;";
  html += "left:" + std::to_string(b.x) + "px;top:" + std::to_string(b.y) +
          "px;width:" + std::to_string(b.width) + "px;height:" + std::to_string(b.height) +
          "px;line-height:" + std::to_string(b.height) + "px}</style></head><body>";
  html += "<p id=\"what\">";
  html += Headline(reason);
  html += "</p><p id=\"where\">地址：";
  html += Escaped(Shown(valid));
  html += "</p><a id=\"reload\" href=\"" + href + "\">重新加载</a></body></html>";
  return html;
}

void ShowCrashPage(WebKitWebView* view, const std::string& address,
                   WebKitWebProcessTerminationReason reason) {
  const std::string html = CrashPageHtml(address, reason);
  webkit_web_view_load_alternate_html(view, html.c_str(),
                                      address.empty() ? "about:blank" : address.c_str(), nullptr);
}

void WatchCrashes(WebKitWebView* view) {
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(OnTerminated), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), nullptr);
}

}  // namespace ui::gtk
