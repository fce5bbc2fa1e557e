// A browser whose web process dies (crash, memory limit, killed from outside) shows a page of
// ours saying so, with a reload button. The library is told nothing about that page: it is
// not the site's, so it must neither hand the game over nor be styled as the game page. Its
// address stays the one that died, so F5 in the game window (a navigation to LocationURL)
// loads the game again, and the button does the same. Nothing reloads without the user: a
// page that kills its process on every load shows the page again and waits. Page objects fail
// at once while there is no process (they would otherwise wait for an answer that never comes).
#include "platform/gtk/CrashPage.h"
#include "platform/gtk/Runtime.h"
#include "platform/gtk/StartupTrace.h"
#include "platform/gtk/WebKitBrowser.h"

namespace ui::gtk {

void WebKitBrowser::OnProcessGone(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                  gpointer p) {
  auto* self = static_cast<WebKitBrowser*>(p);
  static const char* const kReasons[] = {"crashed", "memory-limit", "terminated"};
  TraceStartup("web-process-terminated", kReasons[unsigned(reason) % 3]);
  // The crash page itself died loading (or nothing has loaded since): wait for the user.
  const bool again = self->crash_ == Crash::Gone || self->crash_ == Crash::Loading;
  if (self->crash_ == Crash::None) {
    const char* uri = webkit_web_view_get_uri(view);
    self->crashedAt_ = uri ? uri : "";
  }
  self->crash_ = Crash::Gone;
  self->crashPageDropped_ = false;
  self->pending_ = false;
  self->page_->NewDocument();
  self->replay_ = Replay::None;
  self->ForgetRequests();
  self->downloadOwed_ = false;
  if (again) return;
  PostIdle([self, life = self->core_.Life(), reason] {
    if (life.expired() || self->crash_ != Crash::Gone) return;
    self->crash_ = Crash::Loading;
    TraceStartup("crash-page", self->crashedAt_.c_str());
    ShowCrashPage(self->View(), self->crashedAt_, reason);
  });
}

void WebKitBrowser::LeaveCrashPage() {
  if (crash_ == Crash::Loading) crashPageDropped_ = true;
  crash_ = Crash::None;
}

bool WebKitBrowser::DecideOnCrashPage(WebKitPolicyDecision* decision,
                                      WebKitNavigationAction* action) {
  if (crash_ == Crash::Gone) {
    LeaveCrashPage();
    return false;
  }
  const CrashPageState state =
      crash_ == Crash::Loading ? CrashPageState::Loading : CrashPageState::Shown;
  const bool clicked =
      webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
  switch (CrashPageVerdictOf(state, clicked ? NavigationKind::Link : NavigationKind::Other)) {
    case CrashPageVerdict::Ours:
      webkit_policy_decision_use(decision);
      return true;
    case CrashPageVerdict::Reload:  // the same navigation as F5's
      webkit_policy_decision_ignore(decision);
      Navigate(crashedAt_);
      return true;
    case CrashPageVerdict::Site:
      break;
  }
  LeaveCrashPage();
  return false;
}

bool WebKitBrowser::CrashPageLoadChanged(WebKitLoadEvent event) {
  if (crash_ == Crash::None) return false;
  if (crash_ == Crash::Loading) {
    if (event == WEBKIT_LOAD_FINISHED) crash_ = Crash::Shown;
  }
  return true;
}

bool WebKitBrowser::CrashPageLoadFailed(const GError* error) {
  if (crash_ != Crash::None) return true;  // the crash page's own load: nothing to show
  if (!crashPageDropped_) return false;
  crashPageDropped_ = false;
  return g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
         g_error_matches(error, WEBKIT_POLICY_ERROR,
                         WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
}

}  // namespace ui::gtk
