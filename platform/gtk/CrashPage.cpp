#include "platform/gtk/CrashPage.h"

#include "platform/gtk/NoticePage.h"

namespace ui::gtk {

namespace {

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
  return NoticePageHtml("页面进程意外终止", Headline(reason), address);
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
