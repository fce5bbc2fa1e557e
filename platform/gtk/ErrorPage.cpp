#include "platform/gtk/ErrorPage.h"

#include "platform/gtk/GObjectPtr.h"
#include "platform/gtk/NoticePage.h"
#include "platform/gtk/StartupTrace.h"

namespace ui::gtk {

namespace {

// WebKit gives up after 20 redirects with an error of no domain of its own.
constexpr int kRedirectLimit = 20;

constexpr char kFactsKey[] = "talvor-load-facts";

LoadFacts& FactsOf(WebKitWebView* view) {
  return ObjectData<LoadFacts>(view, kFactsKey);
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  LoadFacts& facts = FactsOf(view);
  if (event == WEBKIT_LOAD_STARTED) facts = LoadFacts{};
  if (event == WEBKIT_LOAD_REDIRECTED) ++facts.redirects;
  if (event == WEBKIT_LOAD_COMMITTED) facts.committed = true;
}

gboolean OnTlsErrors(WebKitWebView* view, gchar*, GTlsCertificate*, GTlsCertificateFlags,
                     gpointer) {
  FactsOf(view).tls = true;
  return FALSE;  // refused: load-failed follows
}

gboolean OnLoadFailed(WebKitWebView* view, WebKitLoadEvent, gchar* uri, GError* error, gpointer) {
  return ShowErrorPage(view, uri, error);
}

bool Stopped(const GError* error) {
  return g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
         g_error_matches(error, WEBKIT_POLICY_ERROR,
                         WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
         g_error_matches(error, WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD);
}

}  // namespace

bool ShowsErrorPage(const GError* error, const LoadFacts& facts) {
  // Our own refusal of an empty error response ends as an interrupted load.
  return facts.login || facts.httpStatus != 0 || !Stopped(error);
}

std::string LoadErrorHeadline(const GError* error, const LoadFacts& facts) {
  if (facts.login) return "该网站要求登录，但没有输入正确的用户名和密码。";
  if (facts.httpStatus)
    return "服务器返回了错误（" + std::to_string(facts.httpStatus) + "），请稍后再试。";
  if (facts.tls || error->domain == G_TLS_ERROR) return "无法与服务器建立安全连接，请稍后再试。";
  if (facts.redirects >= kRedirectLimit) return "页面不停地跳转，无法打开，请稍后再试。";
  if (error->domain == G_RESOLVER_ERROR) return "找不到服务器，请检查网络连接后再试。";
  if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_CONNECTION_REFUSED:
        return "无法连接到服务器，服务器可能暂时没有开放，请稍后再试。";
      case G_IO_ERROR_TIMED_OUT:
      case G_IO_ERROR_HOST_UNREACHABLE:
      case G_IO_ERROR_NETWORK_UNREACHABLE:
        return "服务器没有响应，请检查网络连接后再试。";
      default:
        break;
    }
  }
  return "页面无法打开，请稍后再试。";
}

std::string ErrorPageHtml(const std::string& address, const GError* error, const LoadFacts& facts) {
  return NoticePageHtml("页面无法打开", LoadErrorHeadline(error, facts).c_str(), address);
}

void TrackLoads(WebKitWebView* view) {
  g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), nullptr);
  g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(OnTlsErrors), nullptr);
}

void NoteEmptyErrorResponse(WebKitWebView* view, unsigned status) {
  FactsOf(view).httpStatus = status;
}

void RefuseLogin(WebKitWebView* view) {
  LoadFacts& facts = FactsOf(view);
  if (!facts.committed) facts.login = true;
}

bool ShowErrorPage(WebKitWebView* view, const char* failingUri, const GError* error) {
  LoadFacts& facts = FactsOf(view);
  const bool show = ShowsErrorPage(error, facts);
  const LoadFacts seen = facts;
  facts = LoadFacts{};
  if (!show) return false;
  const std::string address = failingUri ? failingUri : "";
  TraceStartup("error-page", address.c_str());
  const std::string html = ErrorPageHtml(address, error, seen);
  webkit_web_view_load_alternate_html(view, html.c_str(),
                                      address.empty() ? "about:blank" : address.c_str(), nullptr);
  return true;
}

void WatchLoadErrors(WebKitWebView* view) {
  TrackLoads(view);
  g_signal_connect(view, "load-failed", G_CALLBACK(OnLoadFailed), nullptr);
}

}  // namespace ui::gtk
