#pragma once
#include <functional>

#include "ui/Control.h"
#include "ui/PageOperations.h"
#include "ui/graphics/Pixels.h"

namespace ui {

class NativeBrowser;
class Platform;
struct NavigationRequest;

// The original control's Navigate arguments as the engine takes them: what is not given is
// left empty, and post data given as text is sent as the code page's bytes, as a form of the
// page would send it.
NavigationRequest NavigationRequestOf(Platform& platform, const String& url,
                                      const OleVariant& flags, const OleVariant& targetFrameName,
                                      const OleVariant& postData, const OleVariant& headers);

// The embedded browser control. Errors that leave its event handlers are shown with the
// application's standard error message; the handler's remaining steps do not run.
class TWebBrowser : public TWinControl {
 public:
  explicit TWebBrowser(TComponent* owner);

  void Navigate(const String& url);
  void Navigate(const String& url, const OleVariant& flags, const OleVariant& targetFrameName,
                const OleVariant& postData, const OleVariant& headers);
  void Stop();
  bool Busy();
  // The control's own Visible property.
  void SetBrowserVisible(bool visible);
  String LocationURL();
  // Requests to the page shown now (see ui/PageOperations.h). An exception the handler raises
  // leaves the caller's handler when the answer comes at once, and is shown as the library
  // shows errors when it comes later.
  void StylePage(const PageStyle& style, PageAnswerHandler done);
  void RunScript(const String& script, PageAnswerHandler done);
  // Whether the control has an in-place active object to offer keys to.
  bool HasActiveObject();
  // The in-place active object's accelerator translation of a key message.
  bool TranslateAccel(const TMsg& msg);
  // The page's timers keep the rate it asks for while its window is hidden or minimised
  // (see NativeBrowser::SetRunsWhileHidden); only for a page that must run on, the game's.
  void SetRunsWhileHidden(bool on);
  // The player's zoom of the page in percent, on top of the display's (NativeBrowser).
  void SetPageZoom(int percent);
  // The page area as the player sees it, at the display's pixels (NativeBrowser::CapturePage);
  // done gets an empty picture when there is none, and never runs once the control is gone.
  void CapturePage(std::function<void(Pixels)> done);
  // Ctrl+wheel over the page where the engine takes the wheel itself: steps, + to zoom in.
  std::function<void(int)> OnZoomWheel;

  TBeforeNavigate2Event OnBeforeNavigate2;
  TNavigateComplete2Event OnNavigateComplete2;
  TDocumentCompleteEvent OnDocumentComplete;
  TNotifyEvent OnDownloadComplete;
  TTitleChangeEvent OnTitleChange;

  bool SetDesignEvent(const String& name, const std::any& handler) override;

  // What the events name as pDisp for the page itself; a frame's events name another object.
  // Neither answers any name: a handler can only tell them apart.
  OleVariant ControlInterface() const { return OleVariant(topFrame_); }

  // What the engine reports (its BrowserHost hands it on): each event reaches its handler
  // with the arguments the original control's event has.
  void DecideNavigation(const NavigationRequest& request, bool topFrame, bool& cancel);
  void NavigationCommitted(const String& url, bool topFrame);
  void NavigationFinished(const String& url, bool topFrame);
  void DownloadComplete();
  void TitleChanged(const String& text);
  void ZoomWheel(int steps);

 protected:
  std::shared_ptr<NativeWindow> CreateNative(NativeWindow* parent) override;
  bool PaintsBackground() const override { return false; }

 private:
  NativeBrowser& Browser();
  OleVariant FrameOf(bool topFrame) const;
  NativeBrowser* browser_ = nullptr;  // owner of the native window, while that exists
  std::shared_ptr<AutomationObject> topFrame_, subFrame_;
};

}  // namespace ui
