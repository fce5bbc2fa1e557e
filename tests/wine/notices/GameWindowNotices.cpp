// The game window's own rules for the page's notices (GameForm/Notices, GameForm/PutAway) over
// this backend: a form with its browser and notification-area icon, the origin granted by the
// hand-off, the page's calls made through the external object of a stand-in top document and
// reported to the game window's browser as the backend reports them. The balloon is read from
// Wine's tray; its click is posted to the icon's window as the shell would.
#include "GameForm/Notices.h"
#include "GameForm/PutAway.h"
#include "ui/Form.h"
#include "ui/System.h"
#include "ui/TrayIcon.h"
#include "ui/WebBrowser.h"

#include "platform/win32/ExternalNotices.h"
#include "tests/wine/notices/NoticeRig.h"

namespace notice_checks {

namespace {

// What the page does, told to the game window's browser as its engine's host tells it.
class ToBrowser : public BrowserHost {
 public:
  explicit ToBrowser(TWebBrowser& browser) : b_(browser) {}
  bool NotificationsAllowed(const String& origin, bool top) override {
    return b_.NotificationsAllowed(origin, top);
  }
  void NotificationShown(const PageNotice& notice) override { b_.NotificationShown(notice); }
  void NotificationWithdrawn(int id) override { b_.NotificationWithdrawn(id); }
  void DecideNavigation(const NavigationRequest&, bool, bool&) override {}
  void NavigationCommitted(const String&, bool) override {}
  void NavigationFinished(const String&, bool) override {}
  void DownloadComplete() override {}
  void TitleChanged(const String&) override {}

 private:
  TWebBrowser& b_;
};

// The shell's NIN_BALLOONUSERCLICK for our one icon, to the backend's helper windows of this
// thread (the icon's callback message is WM_APP + 1 for icon 1; no other takes it).
void ClickBalloon() {
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM) -> BOOL {
        wchar_t cls[64] = {};
        GetClassNameW(hwnd, cls, 64);
        if (lstrcmpW(cls, L"TalvorHelperWindow") == 0)
          PostMessageW(hwnd, WM_APP + 1, 1, NIN_BALLOONUSERCLICK);
        return TRUE;
      },
      0);
}

bool TrayShown() {
  const HWND tray = FindWindowW(nullptr, L"Wine System Tray");
  return tray && IsWindowVisible(tray);
}

// Pumps until the shell shows a balloon with this text, or 5 s.
bool BalloonShows(Platform& platform, const std::string& text) {
  for (int i = 0; i < 50; ++i) {
    Pump(platform);
    if (ShownBalloonText() == text) return true;
  }
  return false;
}

void PumpFor(Platform& platform, DWORD ms) {
  const DWORD start = ::GetTickCount();
  while (::GetTickCount() - start < ms) Pump(platform);
}

}  // namespace

void GameWindowChecks() {
  UseDefaultPlatform();
  Platform& platform = CurrentPlatform();
  TForm form(nullptr);
  form.SetBounds(100, 100, 640, 480);
  TWebBrowser browser(&form);
  browser.SetParent(&form);
  browser.SetBounds(0, 0, 640, 480);
  TTrayIcon icon(&form);
  icon.SetHint("Talvor");
  gameform::PutAway putAway(form, icon);
  gameform::Notices notices(browser, icon, putAway);
  form.CreateHandles();
  form.Show();
  notices.HandedOver("https://game.example/play");
  const HWND window = static_cast<HWND>(form.Handle());

  StandInPage page;
  ToBrowser host(browser);
  PageNotices pageNotices(host, {[] { return String("https://game.example/play?s=1"); },
                                 [&page] { return ComPtr<IDispatch>(&page.document); }});
  pageNotices.TopDocumentReached();
  const std::string key = page.Key();
  Check(key.size() == 32, "the game window grants the handed-over origin: the script goes in");
  auto show = [&](const String& title, const String& body) {
    return CallExternal(pageNotices.External(), kNoticeShow, {key, title, body, ""}).AsInt();
  };

  putAway.Toggle();
  Pump(platform);
  Check(window && !IsWindowVisible(window) && icon.Visible() && TrayShown(),
        "put away: the game window waits in the notification area");
  String title;
  for (int i = 0; i < 70; ++i) title += "\xE5\xBB\xBA";  // 建
  const String body = "\xE5\x85\xB5\xE8\x90\xA5 <b>3</b> & \xE5\x9F\x8E\xE5\xA2\x99";
  const bool balloon = show(title, body) > 0 && BalloonShows(platform, body);
  Check(balloon, "the page's notice is the icon's balloon, its body as written: " + body);
  ClickBalloon();
  Pump(platform);
  Check(IsWindowVisible(window) && !IsIconic(window) && !icon.Visible() &&
            GetForegroundWindow() == window,
        "a click on the balloon brings the game window back in front from the notification area");

  // Minimised, after the page's 3 s: the icon comes for the balloon and goes with it.
  form.SetWindowState(TWindowState::wsMinimized);
  PumpFor(platform, 3100);
  const bool minimised = IsIconic(window) != FALSE;
  const bool shown = show("timer", "done") > 0 && BalloonShows(platform, "done");
  Check(minimised && shown && TrayShown() && !icon.Visible(),
        "minimised, the notice shows with an icon of its own");
  ClickBalloon();
  Pump(platform);
  Check(IsWindowVisible(window) && !IsIconic(window) && GetForegroundWindow() == window,
        "its click restores the game window, in front");
  Check(!TrayShown(), "and the icon made for the balloon is gone");

  // The client's end: nothing stays on the desktop.
  PumpFor(platform, 3100);
  const bool third = show("last", "bye") > 0 && BalloonShows(platform, "bye");
  notices.WithdrawAll();
  PumpFor(platform, 500);
  Check(third && ShownBalloonText().empty() && !TrayShown(),
        "the client's end takes its balloon and the icon made for it away");
}

}  // namespace notice_checks
