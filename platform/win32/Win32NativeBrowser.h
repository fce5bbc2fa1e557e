#pragma once
// The WebBrowser control, in place in a child window of our own class that it owns (the
// window's handle is the browser's handle: the control's windows are its descendants); the
// control is kept the size of the window's client area, and focusing the window activates it.
#include "ui/platform/Platform.h"

#include "platform/win32/BrowserEvents.h"
#include "platform/win32/ExternalNotices.h"
#include "platform/win32/OleContainer.h"
#include "platform/win32/Win32NativeWindow.h"

namespace ui::win32 {

class Win32NativeBrowser : public NativeBrowser {
 public:
  // Raises ui::Exception naming the step and the system's reason when the control cannot be
  // created or activated.
  Win32NativeBrowser(MessagePump& pump, NativeHost& host, BrowserHost& events, HWND parent);
  ~Win32NativeBrowser() override;

  NativeWindow& Window() override { return *window_; }

  // NativeBrowser
  bool Busy() override;
  void SetControlVisible(bool visible) override;
  String LocationURL() override;
  // In process through the document's objects, answered before they return.
  void StylePage(const PageStyle& style, PageAnswerHandler done) override;
  void RunScript(const String& script, PageAnswerHandler done) override;
  bool HasActiveObject() override;
  bool TranslateAccel(const TMsg& msg) override;
  void SetPageZoom(int percent) override;
  void NotificationClicked(int id) override {
    if (notices_) notices_->Clicked(id);
  }
  void NotificationClosed(int id) override {
    if (notices_) notices_->Closed(id);
  }
  // The browser window's own pixels where its parents show it, covered or not
  // (BrowserCapture.h); done runs at once.
  void CapturePage(std::function<void(Pixels)> done) override;

  // The control's own automation object.
  OleVariant OleObject();
  // The current document's automation object, or empty.
  OleVariant Document();
  // The control's automation object (answers a query for the in-place active object).
  OleVariant Application();

 protected:
  // The first page over the placeholder goes with navNoHistory: nothing walks back to it.
  void Load(const NavigationRequest& request, HistoryEntry entry) override;
  void StopLoading() override;

 private:
  void Create(BrowserHost& events);
  void Teardown();
  void Place(const RECT& r);
  void ZoomForDensity(int pixelsPerInch);
  void Activate();
  RECT ClientRect() const;
  ComPtr<IDispatch> TopDocument();

  MessagePump& pump_;
  std::unique_ptr<Win32NativeWindow> window_;
  ComPtr<OleContainer> site_;
  ComPtr<IOleObject> object_;
  ComPtr<IWebBrowser2> browser_;
  ComPtr<BrowserEvents> events_;
  // The Notification API of its top documents (window.external).
  std::unique_ptr<PageNotices> notices_;
  // The player's zoom, on top of the density's.
  int zoomPercent_ = 100;
};

}  // namespace ui::win32
