#pragma once
#include <functional>

#include "ui/Control.h"
#include "ui/PageNotice.h"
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

  // The page's desktop notifications. Whether a document of origin (scheme://host[:port]) may
  // show them, asked without a question to the player: refused without a handler (or when it
  // fails), so a browser that is not given one never shows any.
  std::function<bool(const String& origin, bool topDocument)> OnNotificationAllowed;
  // The page shows one (notice.id is the engine's) or closes one it showed.
  std::function<void(const PageNotice& notice)> OnNotificationShown;
  std::function<void(int id)> OnNotificationWithdrawn;
  // What the desktop did with one the page showed: the page hears its click or close event.
  // Nothing once the control is gone.
  void NotificationClicked(int id);
  void NotificationClosed(int id);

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
  bool NotificationsAllowed(const String& origin, bool topDocument);
  void NotificationShown(const PageNotice& notice);
  void NotificationWithdrawn(int id);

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
