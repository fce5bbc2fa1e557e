#include "platform/gtk/PopupWindows.h"

#include "platform/gtk/AuthDialog.h"
#include "platform/gtk/CrashPage.h"
#include "platform/gtk/Downloads.h"
#include "platform/gtk/ErrorPage.h"
#include "platform/gtk/GObjectPtr.h"
#include "platform/gtk/PageAudio.h"
#include "platform/gtk/PageMenu.h"
#include "platform/gtk/PageNotices.h"
#include "platform/gtk/ScriptDialogs.h"
#include "platform/gtk/WakefulPage.h"
#include "platform/gtk/WebContext.h"

namespace ui::gtk {

namespace {

constexpr int kDefaultWidth = 800, kDefaultHeight = 600;

gboolean OnPolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                  gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    if (ShowsInPlace(WEBKIT_RESPONSE_POLICY_DECISION(decision)))
      webkit_policy_decision_use(decision);
    else
      webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri && IsLoadableUri(uri))
    webkit_policy_decision_use(decision);
  else
    webkit_policy_decision_ignore(decision);
  return TRUE;
}

GtkWidget* OnCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer popups) {
  return static_cast<PopupWindows*>(popups)->Open(view, action);
}

// An address the window could never show, which would leave it empty: a scheme WebKit cannot
// load, or file: asked for by a page that is not a file itself. An empty address is
// about:blank, for the opener to write into.
bool NothingToShow(WebKitWebView* opener, WebKitNavigationAction* action) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (!uri || !*uri) return false;
  if (!IsLoadableUri(uri)) return true;
  auto isFile = [](const char* u) {
    const char* scheme = u ? g_uri_peek_scheme(u) : nullptr;
    return scheme && g_str_equal(scheme, "file");
  };
  return isFile(uri) && !isFile(webkit_web_view_get_uri(opener));
}

}  // namespace

struct PopupWindows::Popup {
  PopupWindows* owner = nullptr;
  GtkWidget* window = nullptr;  // owned by GTK's toplevel list until destroyed
  WebKitWebView* view = nullptr;

  static void OnReady(WebKitWebView* view, gpointer p) {
    auto* self = static_cast<Popup*>(p);
    GdkRectangle g{0, 0, 0, 0};
    webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(view), &g);
    GtkWindow* w = GTK_WINDOW(self->window);
    gtk_window_set_default_size(w, g.width > 0 ? g.width : kDefaultWidth,
                                g.height > 0 ? g.height : kDefaultHeight);
    if (g.x != 0 || g.y != 0) gtk_window_move(w, g.x, g.y);
    gtk_widget_show_all(self->window);
  }
  static void OnClose(WebKitWebView*, gpointer p) {
    gtk_widget_destroy(static_cast<Popup*>(p)->window);
  }
  static void OnTitle(GObject* view, GParamSpec*, gpointer p) {
    const char* title = webkit_web_view_get_title(WEBKIT_WEB_VIEW(view));
    gtk_window_set_title(GTK_WINDOW(static_cast<Popup*>(p)->window), title ? title : "");
  }
  static void OnDestroy(GtkWidget*, gpointer p) {
    auto* self = static_cast<Popup*>(p);
    self->owner->Closed(self);
  }
};

PopupWindows::PopupWindows() = default;

PopupWindows::~PopupWindows() {
  while (!popups_.empty()) {
    Popup* p = popups_.front().get();
    g_signal_handlers_disconnect_by_data(p->window, p);
    g_signal_handlers_disconnect_by_data(p->view, p);
    g_signal_handlers_disconnect_by_data(p->view, this);
    gtk_widget_destroy(p->window);
    popups_.pop_front();
  }
}

void PopupWindows::Watch(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(OnPolicy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(OnCreate), this);
}

GtkWidget* PopupWindows::Open(WebKitWebView* opener, WebKitNavigationAction* action) {
  if (popups_.size() >= kMaxOpen || NothingToShow(opener, action)) return nullptr;
  auto popup = std::make_unique<Popup>();
  Popup* p = popup.get();
  p->owner = this;
  p->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* view = webkit_web_view_new_with_related_view(opener);
  p->view = WEBKIT_WEB_VIEW(view);
  // It came with its opener's settings; only the game page itself runs on while hidden.
  KeepTimersWhileHidden(p->view, false);
  gtk_container_add(GTK_CONTAINER(p->window), view);
  Watch(p->view);
  WatchCrashes(p->view);
  WatchLoadErrors(p->view);
  AnswerScriptDialogs(p->view);
  AskForLogins(p->view);
  KeepDragsInside(p->view);
  LabelPageMenus(p->view);
  FollowPageAudio(p->view);
  RefuseNotices(p->view);
  g_signal_connect(view, "ready-to-show", G_CALLBACK(Popup::OnReady), p);
  g_signal_connect(view, "close", G_CALLBACK(Popup::OnClose), p);
  g_signal_connect(view, "notify::title", G_CALLBACK(Popup::OnTitle), p);
  g_signal_connect(p->window, "destroy", G_CALLBACK(Popup::OnDestroy), p);
  popups_.push_back(std::move(popup));
  return view;
}

void PopupWindows::Closed(Popup* popup) {
  popups_.remove_if([popup](const std::unique_ptr<Popup>& p) { return p.get() == popup; });
}

}  // namespace ui::gtk
