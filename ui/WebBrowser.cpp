#include "ui/WebBrowser.h"

#include "ui/Exception.h"
#include "ui/platform/Platform.h"
#include "ui/platform/WindowCode.h"

namespace ui {

namespace {
// An event handler's error is shown as any window code's is.
template <class F>
void Dispatch(F&& f) {
  RunWindowCode(f);
}

// What an event names as the frame it happened in. The window classes compare it at most;
// the engine's own object stays in the backend.
class FrameToken : public AutomationObject {
 public:
  OleVariant Get(const String& name) override { throw Unknown(name); }
  void Put(const String& name, const OleVariant&) override { throw Unknown(name); }
  OleVariant Call(const String& name, const std::vector<OleVariant>&) override {
    throw Unknown(name);
  }
  bool Supports(OleInterface) const override { return false; }

 private:
  static EOleError Unknown(const String& name) {
    return EOleError("网页浏览控件的框架中找不到“" + name + "”。");
  }
};

}  // namespace

NavigationVerdict BrowserHost::NavigationAsked(NativeBrowser* asking,
                                               const PageNavigation& navigation) {
  const NavigationVerdict before = VerdictBeforeHandler(navigation);
  if (before != NavigationVerdict::Load) return before;
  std::weak_ptr<const int> life;
  unsigned requests = 0;
  if (asking) {
    life = asking->life_.Watch();
    requests = asking->requests_;
  }
  bool cancel = false;
  RunWindowCode([&] { DecideNavigation(navigation.request, navigation.topFrame, cancel); });
  const bool superseded = asking && (life.expired() || asking->requests_ != requests);
  return VerdictAfterHandler(navigation, cancel, superseded);
}

void NativeBrowser::Navigate(const NavigationRequest& request) {
  ++requests_;
  Load(request, HistoryEntryFor(LocationURL(), request.url));
}

void NativeBrowser::Stop() {
  ++requests_;
  StopLoading();
}

NavigationRequest NavigationRequestOf(Platform& platform, const String& url,
                                      const OleVariant& flags, const OleVariant& targetFrameName,
                                      const OleVariant& postData, const OleVariant& headers) {
  NavigationRequest request{url};
  request.flags = std::int32_t(flags.AsInt().value_or(0));
  if (targetFrameName.IsString()) request.targetFrame = targetFrameName.ToString();
  if (const OleBytes* bytes = postData.Bytes()) {
    request.postData = *bytes;
  } else if (postData.IsString()) {
    const std::string bytes = platform.ToAnsi(postData.ToString());
    request.postData.assign(bytes.begin(), bytes.end());
  }
  if (headers.IsString()) request.headers = headers.ToString();
  return request;
}

TWebBrowser::TWebBrowser(TComponent* owner)
    : TWinControl(owner),
      topFrame_(std::make_shared<FrameToken>()),
      subFrame_(std::make_shared<FrameToken>()) {}

OleVariant TWebBrowser::FrameOf(bool topFrame) const {
  return OleVariant(topFrame ? topFrame_ : subFrame_);
}

std::shared_ptr<NativeWindow> TWebBrowser::CreateNative(NativeWindow* parent) {
  if (!parent) throw Exception("网页浏览控件没有可放置的窗口。");
  // The engine's events come through this, made before the browser and gone after it.
  struct Made final : BrowserHost {
    explicit Made(TWebBrowser& control) : b(control) {}
    void DecideNavigation(const NavigationRequest& r, bool top, bool& cancel) override {
      b.DecideNavigation(r, top, cancel);
    }
    void NavigationCommitted(const String& url, bool top) override {
      b.NavigationCommitted(url, top);
    }
    void NavigationFinished(const String& url, bool top) override {
      b.NavigationFinished(url, top);
    }
    void DownloadComplete() override { b.DownloadComplete(); }
    void TitleChanged(const String& text) override { b.TitleChanged(text); }
    void ZoomWheel(int steps) override { b.ZoomWheel(steps); }
    bool NotificationsAllowed(const String& origin, bool top) override {
      return b.NotificationsAllowed(origin, top);
    }
    void NotificationShown(const PageNotice& notice) override { b.NotificationShown(notice); }
    void NotificationWithdrawn(int id) override { b.NotificationWithdrawn(id); }
    TWebBrowser& b;
    std::unique_ptr<NativeBrowser> browser;
  };
  auto made = std::make_shared<Made>(*this);
  made->browser = CurrentPlatform().CreateNativeBrowser(Host(), *made, *parent);
  browser_ = made->browser.get();
  return std::shared_ptr<NativeWindow>(made, &browser_->Window());
}

NativeBrowser& TWebBrowser::Browser() {
  if (!browser_ || !Native()) throw Exception("网页浏览控件不可用。");
  return *browser_;
}

void TWebBrowser::Navigate(const String& url) {
  Browser().Navigate(NavigationRequest{url});
}

void TWebBrowser::Navigate(const String& url, const OleVariant& flags,
                           const OleVariant& targetFrameName, const OleVariant& postData,
                           const OleVariant& headers) {
  NativeBrowser& browser = Browser();
  browser.Navigate(
      NavigationRequestOf(CurrentPlatform(), url, flags, targetFrameName, postData, headers));
}

void TWebBrowser::Stop() {
  Browser().Stop();
}
bool TWebBrowser::Busy() {
  return Browser().Busy();
}
void TWebBrowser::SetBrowserVisible(bool visible) {
  Browser().SetControlVisible(visible);
}
void TWebBrowser::SetRunsWhileHidden(bool on) {
  Browser().SetRunsWhileHidden(on);
}
String TWebBrowser::LocationURL() {
  return Browser().LocationURL();
}
void TWebBrowser::StylePage(const PageStyle& style, PageAnswerHandler done) {
  Browser().StylePage(style, std::move(done));
}
void TWebBrowser::RunScript(const String& script, PageAnswerHandler done) {
  Browser().RunScript(script, std::move(done));
}
void TWebBrowser::CapturePage(std::function<void(Pixels)> done) {
  if (!browser_ || !Native()) return done({});
  Browser().CapturePage(std::move(done));
}
bool TWebBrowser::HasActiveObject() {
  return Browser().HasActiveObject();
}

bool TWebBrowser::TranslateAccel(const TMsg& msg) {
  return Browser().TranslateAccel(msg);
}

void TWebBrowser::DecideNavigation(const NavigationRequest& request, bool topFrame, bool& cancel) {
  if (!OnBeforeNavigate2) return;
  // The handler's own copies: what it rewrites never reaches the engine.
  OleVariant url(request.url), flags(int(request.flags)), targetFrameName(request.targetFrame),
      headers(request.headers);
  OleVariant postData = request.postData.empty() ? OleVariant() : OleVariant(request.postData);
  Dispatch([&] {
    OnBeforeNavigate2(this, FrameOf(topFrame), url, flags, targetFrameName, postData, headers,
                      cancel);
  });
}

void TWebBrowser::NavigationCommitted(const String& url, bool topFrame) {
  if (OnNavigateComplete2)
    Dispatch([&] { OnNavigateComplete2(this, FrameOf(topFrame), OleVariant(url)); });
}

void TWebBrowser::NavigationFinished(const String& url, bool topFrame) {
  if (OnDocumentComplete)
    Dispatch([&] { OnDocumentComplete(this, FrameOf(topFrame), OleVariant(url)); });
}

void TWebBrowser::DownloadComplete() {
  if (OnDownloadComplete) Dispatch([&] { OnDownloadComplete(this); });
}

void TWebBrowser::SetPageZoom(int percent) {
  Browser().SetPageZoom(percent);
}

void TWebBrowser::ZoomWheel(int steps) {
  if (OnZoomWheel) Dispatch([&] { OnZoomWheel(steps); });
}

bool TWebBrowser::NotificationsAllowed(const String& origin, bool topDocument) {
  bool allowed = false;
  if (OnNotificationAllowed)
    Dispatch([&] { allowed = OnNotificationAllowed(origin, topDocument); });
  return allowed;
}

void TWebBrowser::NotificationShown(const PageNotice& notice) {
  if (OnNotificationShown)
    Dispatch([&] { OnNotificationShown(notice); });
  else
    NotificationClosed(notice.id);  // nobody shows it: the page hears it gone
}

void TWebBrowser::NotificationWithdrawn(int id) {
  if (OnNotificationWithdrawn) Dispatch([&] { OnNotificationWithdrawn(id); });
}

void TWebBrowser::NotificationClicked(int id) {
  if (browser_ && Native()) browser_->NotificationClicked(id);
}

void TWebBrowser::NotificationClosed(int id) {
  if (browser_ && Native()) browser_->NotificationClosed(id);
}

void TWebBrowser::TitleChanged(const String& text) {
  if (OnTitleChange) Dispatch([&] { OnTitleChange(this, text); });
}

bool TWebBrowser::SetDesignEvent(const String& name, const std::any& h) {
  if (name == "OnBeforeNavigate2")
    OnBeforeNavigate2 = std::any_cast<TBeforeNavigate2Event>(h);
  else if (name == "OnNavigateComplete2")
    OnNavigateComplete2 = std::any_cast<TNavigateComplete2Event>(h);
  else if (name == "OnDocumentComplete")
    OnDocumentComplete = std::any_cast<TDocumentCompleteEvent>(h);
  else if (name == "OnDownloadComplete")
    OnDownloadComplete = std::any_cast<TNotifyEvent>(h);
  else if (name == "OnTitleChange")
    OnTitleChange = std::any_cast<TTitleChangeEvent>(h);
  else
    return TWinControl::SetDesignEvent(name, h);
  return true;
}

}  // namespace ui
