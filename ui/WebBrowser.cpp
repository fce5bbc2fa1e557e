#include "ui/WebBrowser.h"

#include "ui/Application.h"
#include "ui/Exception.h"

namespace ui {

namespace {
// Runs one event handler the way the control's event dispatch does.
template <class F>
void Dispatch(F&& f) {
  try {
    f();
  } catch (...) {
    if (Application) Application->HandleException();
  }
}
}  // namespace

TWebBrowser::TWebBrowser(TComponent* owner) : TWinControl(owner) {}

std::shared_ptr<NativeWindow> TWebBrowser::CreateNative(NativeWindow* parent) {
  if (!parent) throw Exception("网页浏览控件没有可放置的窗口。");
  std::shared_ptr<NativeBrowser> browser =
      CurrentPlatform().CreateNativeBrowser(*this, *this, *parent);
  browser_ = browser.get();
  return std::shared_ptr<NativeWindow>(browser, &browser->Window());
}

NativeBrowser& TWebBrowser::Browser() {
  if (!browser_ || !Native()) throw Exception("网页浏览控件不可用。");
  return *browser_;
}

void TWebBrowser::Navigate(const String& url) {
  Browser().Navigate(url);
}

void TWebBrowser::Navigate(const String& url, const OleVariant& flags,
                           const OleVariant& targetFrameName, const OleVariant& postData,
                           const OleVariant& headers) {
  Browser().Navigate(url, flags, targetFrameName, postData, headers);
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
bool TWebBrowser::HasActiveObject() {
  return Browser().HasActiveObject();
}

bool TWebBrowser::TranslateAccel(const TMsg& msg) {
  return Browser().TranslateAccel(msg);
}

void TWebBrowser::BeforeNavigate2(const OleVariant& pDisp, OleVariant& url, OleVariant& flags,
                                  OleVariant& targetFrameName, OleVariant& postData,
                                  OleVariant& headers, bool& cancel) {
  if (OnBeforeNavigate2)
    Dispatch([&] {
      OnBeforeNavigate2(this, pDisp, url, flags, targetFrameName, postData, headers, cancel);
    });
}

void TWebBrowser::NavigateComplete2(const OleVariant& pDisp, const OleVariant& url) {
  if (OnNavigateComplete2) Dispatch([&] { OnNavigateComplete2(this, pDisp, url); });
}

void TWebBrowser::DocumentComplete(const OleVariant& pDisp, const OleVariant& url) {
  if (OnDocumentComplete) Dispatch([&] { OnDocumentComplete(this, pDisp, url); });
}

void TWebBrowser::DownloadComplete() {
  if (OnDownloadComplete) Dispatch([&] { OnDownloadComplete(this); });
}

void TWebBrowser::TitleChange(const String& text) {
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
