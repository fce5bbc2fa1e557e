#pragma once
// The browser control: a WebKitWebView in its parent's surface, reporting its navigations and
// answering the page requests.
#include <webkit2/webkit2.h>

#include <vector>

#include "platform/gtk/PageNotices.h"
#include "platform/gtk/PageRequests.h"
#include "platform/gtk/PageSnapshot.h"
#include "platform/gtk/WidgetWindow.h"

namespace ui::gtk {

class WebKitBrowser : public NativeBrowser {
 public:
  WebKitBrowser(NativeHost& host, BrowserHost& events, WidgetCore& parent);
  ~WebKitBrowser() override;

  NativeWindow& Window() override { return window_; }
  bool Busy() override;
  void SetControlVisible(bool visible) override { core_.SetControlVisible(visible); }
  String LocationURL() override;
  void StylePage(const PageStyle& style, PageAnswerHandler done) override;
  void RunScript(const String& script, PageAnswerHandler done) override;
  void SetRunsWhileHidden(bool on) override;
  void SetPageZoom(int percent) override;
  void CapturePage(std::function<void(Pixels)> done) override;
  void NotificationClicked(int id) override { notices_->Clicked(id); }
  void NotificationClosed(int id) override { notices_->Closed(id); }

 protected:
  // Flags and target frame have no WebKit equivalent; the address loads in this view.
  void Load(const NavigationRequest& request, HistoryEntry entry) override;
  void StopLoading() override;

 private:
  WebKitWebView* View() const { return WEBKIT_WEB_VIEW(core_.Handle()); }
  // Runs an event handler of the library now, or after the cache purge's wait.
  void Fire(std::function<void()> handler);
  // A page request's answer, for the library when it comes; none while our crash page shows.
  PageAnswerHandler Deliver(PageAnswerHandler done);
  bool Answers() const;
  void DecideNavigation(WebKitPolicyDecision* decision);
  void Apply(WebKitPolicyDecision* decision, NavigationVerdict verdict);
  // NavigationFinished and DownloadComplete of a finished load.
  void Complete(const String& uri);

  static gboolean OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer self);
  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean OnLoadFailed(WebKitWebView* view, WebKitLoadEvent event, gchar* uri,
                               GError* error, gpointer self);
  // A load the page itself stopped after its document came.
  bool StoppedByPage(const GError* error) const;
  static void OnTitle(GObject* view, GParamSpec* property, gpointer self);
  static GtkWidget* OnCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);

  // The web process died: a page of ours says so until the library or the user loads again.
  // The library hears nothing of that page; its address stays the one that died.
  static void OnProcessGone(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                            gpointer self);
  void LeaveCrashPage();
  // Whether a decision belongs to the crash page (and has been taken).
  bool DecideOnCrashPage(WebKitPolicyDecision* decision, WebKitNavigationAction* action);
  // Whether a load event belongs to the crash page (and is kept from the library).
  bool CrashPageLoadChanged(WebKitLoadEvent event);
  bool CrashPageLoadFailed(const GError* error);
  // A new load starts clean: no stop or failure of the last one, no request of it still asked.
  void ForgetRequests();

  // The web view's window; every signal of the view is connected through its core.
  WidgetWindow<NativeWindow> window_;
  WidgetCore& core_ = window_.Core();
  BrowserHost& events_;
  std::unique_ptr<PageRequests> page_;
  std::unique_ptr<PageSnapshot> snapshot_;
  std::unique_ptr<PageNotices> notices_;  // the page's desktop notifications
  // Addresses of loads Stop cancelled before WebKit asked about them (as WebKit spells them).
  std::vector<String> issued_, cancelled_;
  // A navigation was requested and WebKit has not started it yet.
  bool pending_ = false;
  bool failed_ = false;
  bool committed_ = false;  // the load under way has its document
  bool finishing_ = false;
  bool stopped_ = false;  // WebKit may report loading for a moment after a stop
  bool downloadOwed_ = false;
  // A post replayed through a page of ours (Navigate with post data): while that page loads
  // and until its post starts loading, the library hears nothing of it.
  enum class Replay { None, Page, Posted } replay_ = Replay::None;
  // Gone: no process and no page; Loading, Shown: the crash page.
  enum class Crash { None, Gone, Loading, Shown } crash_ = Crash::None;
  String crashedAt_;               // the address the view had when its process died
  bool crashPageDropped_ = false;  // a load replaced the crash page while it was loading
};

}  // namespace ui::gtk
