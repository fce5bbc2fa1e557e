// WebKit asks for every navigation through decide-policy; the decision is kept pending while
// the library decides (ui/Navigation.h: BrowserHost::NavigationAsked) and is then applied here.
// A load that Stop cancels before WebKit has asked about it is dropped without being reported
// at all, as the original control never reports a navigation it has already stopped: WebKit
// asks later than the request, the other engines while it is made. WebKit reports the loads of
// the page itself only, so every event here is the top frame's.
// Events and page answers reach the library through Fire, which holds them while the cache
// purge waits inside its dialog.
#include "platform/gtk/WebKitBrowser.h"

#include <libsoup/soup.h>

#include <algorithm>

#include "platform/gtk/ErrorPage.h"
#include "platform/gtk/FormCapture.h"
#include "platform/gtk/FormReplay.h"
#include "platform/gtk/PageZoom.h"
#include "platform/gtk/PopupWindows.h"
#include "platform/gtk/Runtime.h"
#include "platform/gtk/StartupTrace.h"
#include "platform/gtk/WakefulPage.h"
#include "platform/gtk/WebContext.h"

namespace ui::gtk {

namespace {

String Text(const char* s) {
  return s ? s : "";
}

bool Cancelled(const GError* error) {
  return g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
         g_error_matches(error, WEBKIT_POLICY_ERROR,
                         WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
}

NavigationKind KindOf(WebKitNavigationAction* action) {
  if (webkit_navigation_action_is_redirect(action)) return NavigationKind::Redirect;
  switch (webkit_navigation_action_get_navigation_type(action)) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
      return NavigationKind::Link;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
      return NavigationKind::Form;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
      return NavigationKind::BackForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD:
      return NavigationKind::Reload;
    default:
      return NavigationKind::Other;
  }
}

// Never download: what cannot be shown here is refused. An error status with an empty body
// is refused too, for our page to say what it was.
bool DecideResponse(WebKitWebView* view, WebKitResponsePolicyDecision* decision) {
  const PageResponse response = ResponseOf(decision);
  switch (ResponseVerdictOf(response)) {
    case ResponseVerdict::Show:
      return true;
    case ResponseVerdict::RefuseEmptyError:
      NoteEmptyErrorResponse(view, response.status);
      return false;
    case ResponseVerdict::Refuse:
      break;
  }
  return false;
}

// "Name: value" lines, as the original control takes extra request headers.
void AddHeaders(WebKitURIRequest* request, const String& headers) {
  SoupMessageHeaders* target = webkit_uri_request_get_http_headers(request);
  if (!target) return;
  std::size_t start = 0;
  while (start < headers.size()) {
    std::size_t end = headers.find('\n', start);
    if (end == String::npos) end = headers.size();
    String line = headers.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t colon = line.find(':');
    if (colon == String::npos || colon == 0) continue;
    String name = line.substr(0, colon);
    std::size_t v = colon + 1;
    while (v < line.size() && (line[v] == ' ' || line[v] == '\t')) ++v;
    soup_message_headers_append(target, name.c_str(), line.c_str() + v);
  }
}

// The skin is drawn at the display's whole scale factor only, but WebKit zooms a page by the
// desktop's font resolution too (a text scale such as 150 %), which overflowed the page's fixed
// place in the skin and put the login button out of sight. The page keeps the size the skin
// was made for, as a program unaware of the screen's resolution is shown on Windows.
void PinPageScale(WebKitWebView* view) {
  ApplyPageZoom(view);
}

void WatchResolution(WebKitWebView* view) {
  PinPageScale(view);
  // The user may change the text scale while the client runs; the view takes the handler
  // with it when it goes.
  g_signal_connect_object(gtk_widget_get_screen(GTK_WIDGET(view)), "notify::resolution",
                          G_CALLBACK(+[](GdkScreen*, GParamSpec*, gpointer view) {
                            PinPageScale(WEBKIT_WEB_VIEW(view));
                          }),
                          view, GConnectFlags(0));
}

}  // namespace

WebKitBrowser::WebKitBrowser(NativeHost& host, BrowserHost& events, WidgetCore& parent)
    : window_(host, &parent, NativeKind::Browser), events_(events) {
  Runtime& rt = TheRuntime();
  TraceStartup("view-new");
  GtkWidget* view = rt.Web().NewView();
  TraceStartup("view-made");
  WatchResolution(WEBKIT_WEB_VIEW(view));
  WatchZoomWheel(WEBKIT_WEB_VIEW(view), [this](int steps) { events_.ZoomWheel(steps); });
  core_.Attach(view, view);
  page_ = std::make_unique<PageRequests>(WEBKIT_WEB_VIEW(view));
  snapshot_ = std::make_unique<PageSnapshot>(WEBKIT_WEB_VIEW(view));
  notices_ = std::make_unique<PageNotices>(WEBKIT_WEB_VIEW(view), events_,
                                           [this](std::function<void()> f) { Fire(std::move(f)); });
  core_.Connect(view, "decide-policy", OnDecidePolicy, this);
  core_.Connect(view, "load-changed", OnLoadChanged, this);
  core_.Connect(view, "load-failed", OnLoadFailed, this);
  TrackLoads(WEBKIT_WEB_VIEW(view));
  core_.Connect(view, "notify::title", OnTitle, this);
  core_.Connect(view, "create", OnCreate, this);
  core_.Connect(view, "web-process-terminated", OnProcessGone, this);
  core_.ConnectFocus(view);
}

WebKitBrowser::~WebKitBrowser() {
  notices_.reset();
  page_.reset();
  snapshot_.reset();
  core_.Detach();
}

void WebKitBrowser::Fire(std::function<void()> handler) {
  TheRuntime().gate.Run([life = core_.Life(), handler = std::move(handler)] {
    if (!life.expired()) Guarded(handler);
  });
}

void WebKitBrowser::SetPageZoom(int percent) {
  SetPlayerZoom(View(), percent);
}

void WebKitBrowser::CapturePage(std::function<void(Pixels)> done) {
  snapshot_->Take([this, done = std::move(done)](Pixels picture) {
    auto shared = std::make_shared<Pixels>(std::move(picture));
    Fire([done, shared] { done(std::move(*shared)); });
  });
}

void WebKitBrowser::SetRunsWhileHidden(bool on) {
  KeepTimersWhileHidden(View(), on);
}

void WebKitBrowser::Load(const NavigationRequest& request, HistoryEntry) {
  // WebKit cannot put a page in the current one's place: the walk back is refused instead.
  const String& url = request.url;
  LeaveCrashPage();
  stopped_ = false;
  pending_ = true;
  TraceStartup("navigate", url.c_str());
  if (!request.postData.empty()) {
    // WebKit sends no body from this side: a page of ours posts the same fields instead.
    // Its base is the address itself, so the post is same-site and takes the site's cookies.
    String type = ContentTypeOf(request.headers);
    if (type.empty()) type = "application/x-www-form-urlencoded";
    replay_ = Replay::Page;
    const String page = ReplayPage(url, type, request.postData);
    webkit_web_view_load_html(View(), page.c_str(), LoadsInPlace(url) ? url.c_str() : nullptr);
  } else if (!request.headers.empty()) {
    replay_ = Replay::None;
    GRef<WebKitURIRequest> uriRequest(webkit_uri_request_new(url.c_str()));
    AddHeaders(uriRequest.get(), request.headers);
    webkit_web_view_load_request(View(), uriRequest.get());
  } else {
    // Not through a request of our own: that would take the address's characters beyond
    // ASCII as Latin-1 (a data: page's text among them).
    replay_ = Replay::None;
    webkit_web_view_load_uri(View(), url.c_str());
  }
  issued_.push_back(Text(webkit_web_view_get_uri(View())));  // the pending address
}

void WebKitBrowser::StopLoading() {
  LeaveCrashPage();
  replay_ = Replay::None;
  stopped_ = true;
  pending_ = false;
  webkit_web_view_stop_loading(View());
  // A load WebKit has not asked about yet is dropped by the stop; it must not be reported
  // to BeforeNavigate2 afterwards.
  cancelled_.insert(cancelled_.end(), issued_.begin(), issued_.end());
  issued_.clear();
  // The original control reports the end of its downloads after a stop.
  downloadOwed_ = true;
  PostIdle([this, life = core_.Life()] {
    if (life.expired() || !downloadOwed_) return;
    downloadOwed_ = false;
    Fire([this] { events_.DownloadComplete(); });
  });
}

bool WebKitBrowser::Busy() {
  if (crash_ != Crash::None) return false;  // the library's load is over; ours is not its
  return pending_ || (webkit_web_view_is_loading(View()) && !finishing_ && !stopped_);
}

bool WebKitBrowser::Answers() const {
  // Nothing loaded has no page; our crash page is not the library's.
  return crash_ == Crash::None && webkit_web_view_get_uri(View());
}

PageAnswerHandler WebKitBrowser::Deliver(PageAnswerHandler done) {
  return [this, done = std::move(done)](const PageAnswer& answer) {
    if (crash_ == Crash::None) Fire([done, answer] { done(answer); });
  };
}

void WebKitBrowser::StylePage(const PageStyle& style, PageAnswerHandler done) {
  if (Answers()) page_->Style(style, Deliver(std::move(done)));
}

void WebKitBrowser::RunScript(const String& script, PageAnswerHandler done) {
  if (Answers()) page_->Run(script, Deliver(std::move(done)));
}

String WebKitBrowser::LocationURL() {
  return Text(webkit_web_view_get_uri(View()));
}

gboolean WebKitBrowser::OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                       WebKitPolicyDecisionType type, gpointer p) {
  auto* self = static_cast<WebKitBrowser*>(p);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      auto keep = GRef<WebKitPolicyDecision>::Retain(decision);
      TheRuntime().gate.Run([self, keep, life = self->core_.Life()] {
        if (life.expired())
          webkit_policy_decision_ignore(keep.get());
        else
          self->DecideNavigation(keep.get());
      });
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
      // The page opens a window of its own; the original control did that without asking.
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const String uri =
          Text(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
      if (LoadsInPlace(uri))
        webkit_policy_decision_use(decision);
      else
        webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      if (DecideResponse(view, WEBKIT_RESPONSE_POLICY_DECISION(decision)))
        webkit_policy_decision_use(decision);
      else
        webkit_policy_decision_ignore(decision);
      return TRUE;
    default:
      return FALSE;
  }
}

void WebKitBrowser::DecideNavigation(WebKitPolicyDecision* decision) {
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  if (crash_ != Crash::None && DecideOnCrashPage(decision, action)) return;
  const String uri = Text(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
  if (auto it = std::find(cancelled_.begin(), cancelled_.end(), uri); it != cancelled_.end()) {
    cancelled_.erase(it);
    webkit_policy_decision_ignore(decision);
    return;
  }
  if (auto it = std::find(issued_.begin(), issued_.end(), uri); it != issued_.end())
    issued_.erase(it);
  PageNavigation navigation{NavigationRequest{uri}, true, KindOf(action)};
  const WebKitNavigationType type = webkit_navigation_action_get_navigation_type(action);
  const bool submitted = type == WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED ||
                         type == WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED;
  if (replay_ == Replay::Page && navigation.kind != NavigationKind::BackForward) {
    if (!submitted) {  // the replay page itself: the library asked for the address, not for it
      webkit_policy_decision_use(decision);
      return;
    }
    replay_ = Replay::Posted;
  }
  NavigationRequest& request = navigation.request;
  request.targetFrame = Text(webkit_navigation_action_get_frame_name(action));
  if (submitted) {
    if (auto post = TheRuntime().Web().Forms().Take(uri)) {
      request.postData = std::move(post->body);
      request.headers = PostHeaders(post->contentType);
    }
  }
  const auto life = core_.Life();
  const NavigationVerdict verdict = events_.NavigationAsked(this, navigation);
  if (life.expired()) return webkit_policy_decision_ignore(decision);
  // A page of a granted origin loads once it has the permission, so its first scripts see it.
  auto keep = GRef<WebKitPolicyDecision>::Retain(decision);
  if (verdict == NavigationVerdict::Load &&
      notices_->Loading(uri, [keep] { webkit_policy_decision_use(keep.get()); }))
    return;
  Apply(decision, verdict);
}

void WebKitBrowser::Apply(WebKitPolicyDecision* decision, NavigationVerdict verdict) {
  switch (verdict) {
    case NavigationVerdict::Load:
      webkit_policy_decision_use(decision);
      return;
    case NavigationVerdict::Placeholder:
      TraceStartup("placeholder-refused");
      break;
    case NavigationVerdict::Cancelled:
    case NavigationVerdict::Unloadable:
      pending_ = false;
      break;
    case NavigationVerdict::Superseded:  // the library's own request is under way instead
      break;
  }
  webkit_policy_decision_ignore(decision);
}

void WebKitBrowser::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer p) {
  auto* self = static_cast<WebKitBrowser*>(p);
  const String uri = Text(webkit_web_view_get_uri(view));
  static const char* const kEvents[] = {"load-started", "load-redirected", "load-committed",
                                        "load-finished"};
  TraceStartup(kEvents[event], uri.c_str());
  if (self->CrashPageLoadChanged(event)) return;
  if (event == WEBKIT_LOAD_COMMITTED) self->page_->NewDocument();
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      if (self->replay_ == Replay::Page) break;  // the replay page's own load
      self->replay_ = Replay::None;
      // Requests older than the load that starts now will not be asked about any more.
      self->ForgetRequests();
      self->committed_ = false;
      self->pending_ = false;
      break;
    case WEBKIT_LOAD_COMMITTED:
      self->committed_ = true;
      if (self->replay_ != Replay::None) break;
      self->Fire([self, uri] { self->events_.NavigationCommitted(uri, true); });
      self->Fire([self] { self->notices_->Committed(); });
      break;
    case WEBKIT_LOAD_FINISHED:
      if (self->failed_ || self->replay_ != Replay::None)
        break;  // load-failed has reported the end already
      self->downloadOwed_ = false;
      self->Fire([self, uri] { self->Complete(uri); });
      break;
    default:
      break;
  }
}

void WebKitBrowser::Complete(const String& uri) {
  // is-loading may still be set while WebKit emits this; the load is over for the host.
  finishing_ = true;
  const auto life = core_.Life();
  Guarded([&] { events_.NavigationFinished(uri, true); });
  if (life.expired()) return;
  Guarded([&] { events_.DownloadComplete(); });
  if (!life.expired()) finishing_ = false;
}

gboolean WebKitBrowser::OnLoadFailed(WebKitWebView* view, WebKitLoadEvent, gchar* uri,
                                     GError* error, gpointer p) {
  auto* self = static_cast<WebKitBrowser*>(p);
  if (self->CrashPageLoadFailed(error)) return TRUE;
  if (self->replay_ == Replay::Page && Cancelled(error)) return TRUE;  // replaced by its post
  if (self->StoppedByPage(error)) {
    // The page stopped its own load (window.stop): its document is as complete as it will
    // get, and load-finished, which follows, completes it as any other.
    TraceStartup("load-stopped", uri);
    return TRUE;
  }
  self->replay_ = Replay::None;
  self->failed_ = true;
  self->pending_ = false;
  self->downloadOwed_ = false;
  self->Fire([self] { self->events_.DownloadComplete(); });
  // Our own page says what failed; none for a load that was merely stopped or replaced.
  return ShowErrorPage(view, uri, error) || Cancelled(error);
}

bool WebKitBrowser::StoppedByPage(const GError* error) const {
  // Not our own Stop, nor a load of ours that replaces it: those keep their own reports.
  return committed_ && replay_ == Replay::None && !stopped_ && !pending_ &&
         g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
}

void WebKitBrowser::OnTitle(GObject* view, GParamSpec*, gpointer p) {
  auto* self = static_cast<WebKitBrowser*>(p);
  if (self->crash_ != Crash::None) return;  // the crash page's title, or none at all
  const String title = Text(webkit_web_view_get_title(WEBKIT_WEB_VIEW(view)));
  self->Fire([self, title] { self->events_.TitleChanged(title); });
}

GtkWidget* WebKitBrowser::OnCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer) {
  return TheRuntime().popups->Open(view, action);
}

void WebKitBrowser::ForgetRequests() {
  issued_.clear();
  cancelled_.clear();
  stopped_ = false;
  failed_ = false;
}

}  // namespace ui::gtk
