// WebKit keeps a notification permission per origin in its web process, asks the embedder only
// for a request made with a user gesture, and tells the embedder neither which frame asks nor
// which frame shows. So the client never answers a page's question: when a top document of an
// origin the library allows is committed, we ask WebKit for that origin ourselves (a script
// run from here counts as a gesture), allow that one request, and refuse every other. A
// document of another origin, a frame's among them, so never gets the permission and never
// reaches show-notification; what is shown is the top document's origin's, and the library
// decides again then. A page's own requestPermission without a gesture would be answered
// "denied" by WebKit even where the permission is granted: the page script answers it with
// the document's permission once our request has been decided.
#include "platform/gtk/PageNotices.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ui::gtk {

namespace {

constexpr char kWorld[] = "talvor-notices";
// Run in our world for a document whose origin is granted: the request WebKit asks us about.
constexpr char kGrant[] =
    "if (typeof Notification === 'function' && Notification.permission !== 'granted')"
    " await Notification.requestPermission();"
    " dispatchEvent(new Event('talvor-notices-decided'));";
constexpr char kRefuse[] = "dispatchEvent(new Event('talvor-notices-decided'));";
// The page's world, top documents only. The 3 s are for a document that hears nothing from
// us (a window the page opened).
constexpr char kShim[] = R"JS((() => {
  const N = window.Notification;
  if (typeof N !== 'function' || typeof N.requestPermission !== 'function') return;
  const decided = new Promise((resolve) => {
    addEventListener('talvor-notices-decided', resolve, {once: true});
    setTimeout(resolve, 3000);
  });
  N.requestPermission = function (callback) {
    const answer = decided.then(() => (N.permission === 'granted' ? 'granted' : 'denied'));
    if (typeof callback === 'function') answer.then(callback);
    return answer;
  };
})();)JS";

// The origins granted in this run, for the web processes WebKit starts later.
std::vector<std::string>& GrantedOrigins() {
  static std::vector<std::string> granted;
  return granted;
}

String ViewOrigin(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  if (!uri || !*uri) return "";
  WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(uri);
  const GCharPtr text(webkit_security_origin_to_string(origin));
  webkit_security_origin_unref(origin);
  return text ? text.get() : "";
}

String Text(const char* s) {
  return s ? s : "";
}

struct GrantCall {
  std::weak_ptr<const int> life;
  PageNotices* notices;
};

}  // namespace

PageNotices::PageNotices(WebKitWebView* view, BrowserHost& host,
                         std::function<void(std::function<void()>)> fire)
    : view_(view), host_(host), fire_(std::move(fire)) {
  g_signal_connect(view, "permission-request", G_CALLBACK(OnPermission), this);
  g_signal_connect(view, "show-notification", G_CALLBACK(OnShow), this);
}

PageNotices::~PageNotices() {
  if (document_) g_cancellable_cancel(document_.get());
  g_signal_handlers_disconnect_by_data(view_, this);
  for (auto& [id, notification] : shown_)
    g_signal_handlers_disconnect_by_data(notification.get(), this);
}

void PageNotices::Committed() {
  if (document_) g_cancellable_cancel(document_.get());
  document_ = GRef<GCancellable>(g_cancellable_new());
  asking_.clear();
  const String origin = ViewOrigin(view_);
  const auto life = life_.Watch();
  const bool allowed = !origin.empty() && host_.NotificationsAllowed(origin, true);
  if (life.expired()) return;
  if (allowed) {
    asking_ = origin;
    auto& granted = GrantedOrigins();
    if (std::find(granted.begin(), granted.end(), origin) == granted.end())
      granted.push_back(origin);
  }
  webkit_web_view_call_async_javascript_function(view_, allowed ? kGrant : kRefuse, -1, nullptr,
                                                 kWorld, nullptr, document_.get(), Granted,
                                                 new GrantCall{life, this});
}

void PageNotices::Granted(GObject* view, GAsyncResult* result, gpointer p) {
  const std::unique_ptr<GrantCall> call(static_cast<GrantCall*>(p));
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value) g_object_unref(value);
  const GErrorPtr failed(error);
  // Cancelled: a newer document, or the view, took its place, and asking_ is theirs.
  if (call->life.expired() ||
      (failed && g_error_matches(failed.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)))
    return;
  call->notices->asking_.clear();
}

gboolean PageNotices::OnPermission(WebKitWebView* view, WebKitPermissionRequest* request,
                                   gpointer p) {
  // Other permissions keep WebKit's own answer to a request nobody handles: refused.
  if (!WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return FALSE;
  auto* self = static_cast<PageNotices*>(p);
  if (!self->asking_.empty() && ViewOrigin(view) == self->asking_)
    webkit_permission_request_allow(request);
  else
    webkit_permission_request_deny(request);
  return TRUE;
}

gboolean PageNotices::OnShow(WebKitWebView* view, WebKitNotification* notification, gpointer p) {
  auto* self = static_cast<PageNotices*>(p);
  const int id = self->nextId_++;
  const auto keep = GRef<WebKitNotification>::Retain(notification);
  self->shown_.emplace(id, keep);
  g_signal_connect(notification, "closed", G_CALLBACK(OnClosed), self);
  self->fire_([self, keep, origin = ViewOrigin(view), life = self->life_.Watch()] {
    if (!life.expired()) self->Shown(keep, origin);
  });
  return TRUE;  // WebKit shows nothing of its own
}

void PageNotices::Shown(const GRef<WebKitNotification>& notification, const String& origin) {
  const auto it = std::find_if(shown_.begin(), shown_.end(),
                               [&](const auto& s) { return s.second.get() == notification.get(); });
  if (it == shown_.end()) return;  // the page closed it meanwhile
  WebKitNotification* n = notification.get();
  const PageNotice notice{it->first,
                          origin,
                          true,
                          Text(webkit_notification_get_title(n)),
                          Text(webkit_notification_get_body(n)),
                          Text(webkit_notification_get_tag(n))};
  host_.NotificationShown(notice);
}

void PageNotices::OnClosed(WebKitNotification* notification, gpointer p) {
  auto* self = static_cast<PageNotices*>(p);
  const auto it = std::find_if(self->shown_.begin(), self->shown_.end(),
                               [&](const auto& s) { return s.second.get() == notification; });
  if (it == self->shown_.end()) return;
  const int id = it->first;
  self->Take(id);
  self->fire_([self, id, life = self->life_.Watch()] {
    if (!life.expired()) self->host_.NotificationWithdrawn(id);
  });
}

GRef<WebKitNotification> PageNotices::Take(int id) {
  const auto it = shown_.find(id);
  if (it == shown_.end()) return {};
  GRef<WebKitNotification> notification = std::move(it->second);
  shown_.erase(it);
  g_signal_handlers_disconnect_by_data(notification.get(), this);
  return notification;
}

void PageNotices::Clicked(int id) {
  const auto it = shown_.find(id);
  if (it != shown_.end()) webkit_notification_clicked(it->second.get());
}

void PageNotices::Closed(int id) {
  // Taken first: the page hears its close event, the library nothing back.
  if (const auto notification = Take(id)) webkit_notification_close(notification.get());
}

void AddNoticeShim(WebKitUserContentManager* manager) {
  WebKitUserScript* script =
      webkit_user_script_new(kShim, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

void KeepNoticeGrants(WebKitWebContext* context) {
  g_signal_connect(
      context, "initialize-notification-permissions",
      G_CALLBACK(+[](WebKitWebContext* context, gpointer) {
        GList* allowed = nullptr;
        for (const std::string& origin : GrantedOrigins())
          allowed = g_list_prepend(allowed, webkit_security_origin_new_for_uri(origin.c_str()));
        webkit_web_context_initialize_notification_permissions(context, allowed, nullptr);
        g_list_free_full(allowed, GDestroyNotify(webkit_security_origin_unref));
      }),
      nullptr);
}

void RefuseNotices(WebKitWebView* view) {
  g_signal_connect(view, "show-notification",
                   G_CALLBACK(+[](WebKitWebView*, WebKitNotification* notification, gpointer) {
                     webkit_notification_close(notification);
                     return TRUE;
                   }),
                   nullptr);
}

}  // namespace ui::gtk
