// The game page: taking the game over from the launcher, completed loads, reloading.
#include "GameForm/GameForm.h"
#include "browser/PageStyle.h"
#include "settings/PlayerSettings.h"
#include "ui/System.h"

void TForm2::OpenGame(int channel, const OleVariant& url, const OleVariant& flags,
                      const OleVariant& targetFrameName, const OleVariant& postData,
                      const OleVariant& headers) {
  FChannel = channel;
  FGameStarted = true;
  FPutAway->Arm();
  WebBrowser1->Navigate(url.ToString(), flags, targetFrameName, postData, headers);
  if (FChannel == 6) {
    Label1->Hide();
    ApplyWindowMode(1);
  }
  StartKeepingPlace();
}

void TForm2::OpenGameUrl(int channel, const String& url) {
  FChannel = channel;
  WebBrowser1->Navigate(url);
  FGameStarted = true;
  FPutAway->Arm();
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
                           if (answer.title) Label1->SetCaption(FromAnsi(ToAnsi(*answer.title)));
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
