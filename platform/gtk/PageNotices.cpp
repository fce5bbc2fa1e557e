// WebKit keeps a notification permission per origin in its web process, asks the embedder only
// for a request made with a user gesture, and tells the embedder neither which frame asks nor
// which frame shows. So the client never answers a page's question. When the view sets out
// for an address of an origin the library allows, a hidden view of ours holding an empty
// document of that origin asks WebKit for it (a script run from here counts as a gesture), so
// that the origin's first document mostly finds it granted already; its committed top
// document asks the same way if it came first. Those requests are allowed, every other
// refused: a document of another origin, a frame's among them, so never gets the permission
// and never reaches show-notification; what is shown is the top document's origin's, and the
// library decides again then. A frame of the top document's own origin has the permission in
// WebKit; a page script of ours refuses it in every frame. A page's own requestPermission without a
// gesture would be answered "denied" by WebKit even where the permission is granted: the page
// script answers it with the document's permission once our request has been decided.
#include "platform/gtk/PageNotices.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/gtk/OpenShim.h"
#include "platform/gtk/StartupTrace.h"

namespace ui::gtk {

namespace {

constexpr char kWorld[] = "talvor-notices";
// The longest a navigation waits for its origin's permission; it goes on without it then.
constexpr guint kGrantWaitMs = 2000;
// Run in our world for a document whose origin is granted: the request WebKit asks us about.
constexpr char kGrant[] =
    "if (typeof Notification === 'function' && Notification.permission !== 'granted')"
    " await Notification.requestPermission();"
    " dispatchEvent(new Event('talvor-notices-decided'));"
    " return typeof Notification === 'function' ? Notification.permission : '';";
constexpr char kDecided[] = "dispatchEvent(new Event('talvor-notices-decided'));";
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

// The page's world, every frame: a frame never shows notifications, whichever its origin (one
// of the top document's origin could call the top document's API, which is the top
// document's then). Its permission reads denied, its request is denied, and a notification it
// makes fails, as the standard has it for a refused one.
constexpr char kFrameShim[] = R"JS((() => {
  if (window === window.top || typeof window.Notification !== 'function') return;
  const N = window.Notification;
  const Refused = function Notification(title, options) {
    if (!new.target) throw new TypeError("Failed to construct 'Notification'");
    const refused = new EventTarget();
    Object.assign(refused, {title: String(title), body: String((options || {}).body || ''),
                            tag: String((options || {}).tag || ''), close() {}});
    setTimeout(() => {
      const event = new Event('error');
      refused.dispatchEvent(event);
      if (typeof refused.onerror === 'function') refused.onerror(event);
    }, 0);
    return refused;
  };
  Object.defineProperty(Refused, 'permission', {get: () => 'denied'});
  Refused.requestPermission = function (callback) {
    const answer = Promise.resolve('denied');
    if (typeof callback === 'function') answer.then(callback);
    return answer;
  };
  Refused.prototype = N.prototype;
  window.Notification = Refused;
})();)JS";

// The origins granted in this run: the web process has them, and those WebKit starts later
// get them from their start.
std::vector<std::string>& GrantedOrigins() {
  static std::vector<std::string> granted;
  return granted;
}
bool IsGranted(const String& origin) {
  const auto& granted = GrantedOrigins();
  return std::find(granted.begin(), granted.end(), origin) != granted.end();
}
// Our grant script's answer (the document's permission then), for origin.
void NoteAnswer(JSCValue* answer, const String& origin) {
  const GCharPtr text(answer ? jsc_value_to_string(answer) : nullptr);
  if (text && std::strcmp(text.get(), "granted") == 0 && !IsGranted(origin))
    GrantedOrigins().push_back(origin);
}

// The answer of a script run by call_async_javascript_function, null when it failed; cancelled
// says it was cancelled (its owner may be gone).
GRef<JSCValue> Finish(GObject* view, GAsyncResult* result, bool& cancelled) {
  GError* error = nullptr;
  GRef<JSCValue> value(
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error));
  const GErrorPtr failed(error);
  cancelled = failed && g_error_matches(failed.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED);
  return value;
}

String OriginOf(const char* uri) {
  if (!uri || !*uri) return "";
  WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(uri);
  const GCharPtr text(webkit_security_origin_to_string(origin));
  webkit_security_origin_unref(origin);
  return text ? text.get() : "";
}

String ViewOrigin(WebKitWebView* view) {
  return OriginOf(webkit_web_view_get_uri(view));
}

String Text(const char* s) {
  return s ? s : "";
}

struct GrantCall {
  std::weak_ptr<const int> life;
  PageNotices* notices;
  String origin;
  GRef<GCancellable> document;  // cancelled when a newer document takes the view
};

}  // namespace

// A hidden view in the pages' web process with an empty document of one origin, which asks
// WebKit for the origin's permission once loaded. done runs once: when the answer has come, the
// load failed, or kGrantWaitMs have passed.
class OriginGrant {
 public:
  OriginGrant(WebKitWebView* related, const String& origin, std::function<void()> done)
      : view_(GRef<GtkWidget>::Sink(webkit_web_view_new_with_related_view(related))),
        origin_(origin),
        done_(std::move(done)),
        cancel_(g_cancellable_new()) {
    g_signal_connect(view_.get(), "load-changed", G_CALLBACK(OnLoad), this);
    g_signal_connect(view_.get(), "load-failed", G_CALLBACK(OnFailed), this);
    g_signal_connect(view_.get(), "permission-request", G_CALLBACK(OnPermission), this);
    timeout_ = g_timeout_add(kGrantWaitMs, OnTimeout, this);
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view_.get()), "<!DOCTYPE html><title></title>",
                              (origin + "/").c_str());
  }
  OriginGrant(const OriginGrant&) = delete;
  OriginGrant& operator=(const OriginGrant&) = delete;
  ~OriginGrant() {
    g_cancellable_cancel(cancel_.get());
    if (timeout_) g_source_remove(timeout_);
    g_signal_handlers_disconnect_by_data(view_.get(), this);
    gtk_widget_destroy(view_.get());
  }
  const String& Origin() const { return origin_; }

 private:
  void Done() {
    if (timeout_) g_source_remove(timeout_);
    timeout_ = 0;
    if (auto done = std::exchange(done_, nullptr)) done();
  }
  static void OnLoad(WebKitWebView* view, WebKitLoadEvent event, gpointer p) {
    auto* self = static_cast<OriginGrant*>(p);
    if (event != WEBKIT_LOAD_FINISHED || ViewOrigin(view) != self->origin_) return;
    webkit_web_view_call_async_javascript_function(view, kGrant, -1, nullptr, kWorld, nullptr,
                                                   self->cancel_.get(), Answered, self);
  }
  static void Answered(GObject* view, GAsyncResult* result, gpointer p) {
    bool cancelled = false;
    const GRef<JSCValue> answer = Finish(view, result, cancelled);
    if (cancelled) return;  // we are gone
    auto* self = static_cast<OriginGrant*>(p);
    NoteAnswer(answer.get(), self->origin_);
    self->Done();
  }
  static gboolean OnFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer p) {
    static_cast<OriginGrant*>(p)->Done();
    return TRUE;
  }
  static gboolean OnTimeout(gpointer p) {
    auto* self = static_cast<OriginGrant*>(p);
    self->timeout_ = 0;
    self->Done();
    return G_SOURCE_REMOVE;
  }
  // The view holds nothing but our document: its request is ours.
  static gboolean OnPermission(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
    if (!WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return FALSE;
    webkit_permission_request_allow(request);
    return TRUE;
  }

  GRef<GtkWidget> view_;
  String origin_;
  std::function<void()> done_;
  GRef<GCancellable> cancel_;
  guint timeout_ = 0;
};

PageNotices::PageNotices(WebKitWebView* view, BrowserHost& host,
                         std::function<void(std::function<void()>)> fire)
    : view_(view), host_(host), fire_(std::move(fire)) {
  g_signal_connect(view, "permission-request", G_CALLBACK(OnPermission), this);
  g_signal_connect(view, "show-notification", G_CALLBACK(OnShow), this);
}

PageNotices::~PageNotices() {
  pregrant_.reset();
  if (document_) g_cancellable_cancel(document_.get());
  g_signal_handlers_disconnect_by_data(view_, this);
  for (auto& [id, notification] : shown_)
    g_signal_handlers_disconnect_by_data(notification.get(), this);
}

bool PageNotices::Loading(const String& uri, std::function<void()> go) {
  const String origin = OriginOf(uri.c_str());
  if (origin.empty() || IsGranted(origin)) return false;
  if (pregrant_ && pregrant_->Origin() == origin && !held_.empty()) {
    held_.push_back(std::move(go));
    return true;
  }
  const auto life = life_.Watch();
  const bool allowed = host_.NotificationsAllowed(origin, true);
  if (life.expired() || !allowed) return false;
  Release();  // what waited for another origin goes on
  held_.push_back(std::move(go));
  TraceStartup("notice-grant-asked", origin.c_str());
  pregrant_ = std::make_unique<OriginGrant>(view_, origin, [this] {
    TraceStartup("notice-grant-done", pregrant_->Origin().c_str());
    Release();
  });
  return true;
}

void PageNotices::Release() {
  const auto held = std::move(held_);
  held_.clear();
  for (const auto& go : held) go();
}

void PageNotices::Committed() {
  if (document_) g_cancellable_cancel(document_.get());
  document_ = GRef<GCancellable>(g_cancellable_new());
  asking_.clear();
  const String origin = ViewOrigin(view_);
  const auto life = life_.Watch();
  const bool allowed = !origin.empty() && host_.NotificationsAllowed(origin, true);
  if (life.expired()) return;
  const bool ask = allowed && !IsGranted(origin);
  if (ask) asking_ = origin;
  webkit_web_view_call_async_javascript_function(view_, ask ? kGrant : kDecided, -1, nullptr,
                                                 kWorld, nullptr, document_.get(), Granted,
                                                 new GrantCall{life, this, origin, document_});
}

void PageNotices::Granted(GObject* view, GAsyncResult* result, gpointer p) {
  const std::unique_ptr<GrantCall> call(static_cast<GrantCall*>(p));
  bool cancelled = false;
  const GRef<JSCValue> answer = Finish(view, result, cancelled);
  // Cancelled: a newer document, or the view, took its place, and asking_ is theirs.
  if (cancelled || call->life.expired() || g_cancellable_is_cancelled(call->document.get())) return;
  if (call->notices->asking_.empty()) return;
  NoteAnswer(answer.get(), call->origin);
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
  AddPageScript(manager, kShim, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME);
  AddPageScript(manager, kFrameShim, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES);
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
