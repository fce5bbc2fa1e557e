// The game page: taking the game over from the launcher, completed loads, reloading.
#include "GameForm/GameForm.h"
#include "browser/PageStyle.h"
#include "settings/PlayerSettings.h"
#include "ui/System.h"

void TForm2::OpenGame(int channel, const String& url,
                      const std::optional<CaughtNavigation>& caught) {
  FChannel = channel;
  const auto started = [this] {
    FGameStarted = true;
    FPutAway->Arm();
  };
  // A caught navigation starts the game before it is passed on; an address alone once the
  // browser has been asked for it.
  if (caught) {
    started();
    WebBrowser1->Navigate(url, caught->flags, caught->targetFrameName, caught->postData,
                          caught->headers);
  } else {
    WebBrowser1->Navigate(url);
    started();
  }
  if (FChannel == 6) {
    Label1->Hide();
    ApplyWindowMode(1);
  }
  StartKeepingPlace();
}

void TForm2::WebBrowser1DocumentComplete(TObject*, const OleVariant&, const OleVariant&) {
  if (!FGameStarted) return;  // the window's own "about:blank"
  FGameShown = true;
  // The control may forget the zoom with a new document (Win32's does).
  WebBrowser1->SetPageZoom(settings::Player().Get().zoom);
  WebBrowser1->SetBrowserVisible(true);
  WebBrowser1->StylePage(browser::GamePageStyle(!WebBrowser1->Busy()),
                         [this](const PageAnswer& answer) {
                           RaisePageError(answer);
                           if (answer.title) ShowPageTitle(FromAnsi(ToAnsi(*answer.title)));
                         });
  SetFocusedControl(WebBrowser1);
}

void TForm2::WebBrowser1DownloadComplete(TObject*) {
  if (!FGameStarted) return;
  FitBrowser();
  if (!FGameShown || WebBrowser1->Busy()) return;
  // Pages that rebuild their document after loading get their scroll bars back: take them off
  // again. A page that cannot be styled now is styled on its next completion.
  WebBrowser1->StylePage(browser::ScrollbarsHidden(), [](const PageAnswer&) {});
}

void TForm2::RefreshGame() {
  WebBrowser1->Navigate(WebBrowser1->LocationURL());
}
