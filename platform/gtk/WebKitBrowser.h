#pragma once
// The browser control: a WebKitWebView in its parent's surface, with the original control's
// events and the page requests.
#include <webkit2/webkit2.h>

#include <vector>

#include "platform/gtk/BrowserObject.h"
#include "platform/gtk/PageRequests.h"
#include "platform/gtk/WidgetWindow.h"

namespace ui::gtk {

class WebKitBrowser : public NativeBrowser {
 public:
  WebKitBrowser(NativeHost& host, BrowserHost& events, WidgetCore& parent);
  ~WebKitBrowser() override;

  NativeWindow& Window() override { return window_; }
  void Navigate(const String& url) override;
  void Navigate(const String& url, const OleVariant& flags, const OleVariant& targetFrameName,
                const OleVariant& postData, const OleVariant& headers) override;
  void Stop() override;
  bool Busy() override;
  void SetControlVisible(bool visible) override { core_.SetControlVisible(visible); }
  String LocationURL() override;
  OleVariant OleObject() override { return OleVariant(control_); }
  void StylePage(const PageStyle& style, PageAnswerHandler done) override;
  void RunScript(const String& script, PageAnswerHandler done) override;
  bool HasActiveObject() override { return true; }
  // The web view takes its keys itself; there is no accelerator table to offer them to.
  bool TranslateAccel(const TMsg&) override { return false; }
  void SetRunsWhileHidden(bool on) override;

 private:
  WebKitWebView* View() const { return WEBKIT_WEB_VIEW(core_.Handle()); }
  // Runs an event handler of the library now, or after the cache purge's wait.
  void Fire(std::function<void()> handler);
  // A page request's answer, for the library when it comes; none while our crash page shows.
  PageAnswerHandler Deliver(PageAnswerHandler done);
  bool Answers() const;
  void DecideNavigation(WebKitPolicyDecision* decision);
  // DocumentComplete and DownloadComplete of a finished load.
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

  // The web view's window; every signal of the view is connected through its core.
  WidgetWindow<NativeWindow> window_;
  WidgetCore& core_ = window_.Core();
  BrowserHost& events_;
  std::shared_ptr<ViewLink> link_ = std::make_shared<ViewLink>();
  std::shared_ptr<AutomationObject> control_;
  std::unique_ptr<PageRequests> page_;
  unsigned requests_ = 0;  // Navigate and Stop calls, to spot a superseded navigation
  // Addresses of loads Stop cancelled before WebKit asked about them (as WebKit spells them).
  std::vector<String> issued_, cancelled_;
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
