// The game page: taking the game over from the launcher, completed loads, reloading.
#include "GameForm/GameForm.h"
#include "browser/PageStyle.h"
#include "ui/System.h"

void TForm2::OpenGame(int channel, const OleVariant& url, const OleVariant& flags,
                      const OleVariant& targetFrameName, const OleVariant& postData,
                      const OleVariant& headers) {
  FChannel = channel;
  FGameStarted = true;
  WebBrowser1->Navigate(url.ToString(), flags, targetFrameName, postData, headers);
  if (FChannel == 6) {
    Label1->Hide();
    ApplyWindowMode(1);
  }
}

void TForm2::OpenGameUrl(int channel, const String& url) {
  FChannel = channel;
  WebBrowser1->Navigate(url);
  FGameStarted = true;
  if (FChannel == 6) {
    Label1->Hide();
    ApplyWindowMode(1);
  }
}

void TForm2::WebBrowser1DocumentComplete(TObject*, const OleVariant&, const OleVariant&) {
  if (!FGameStarted) return;  // the window's own "about:blank"
  FGameShown = true;
  WebBrowser1->SetBrowserVisible(true);
  if (!WebBrowser1->Busy()) browser::HideScrollbars(*WebBrowser1);
  SetFocusedControl(WebBrowser1);
  const OleVariant document = WebBrowser1->Document();
  if (!document.IsObject() || !document.Object()->Supports(OleInterface::HtmlDocument)) return;
  try {
    const OleVariant body = document.Get("body");
    const OleVariant style = body.IsObject() ? body.Get("style") : OleVariant();
    if (style.IsObject()) browser::ApplyBorderSettings(style);
  } catch (const EOleError&) {
    // No body or style yet: only the border step is skipped.
  }
  Label1->SetCaption(FromAnsi(ToAnsi(document.Get("title").ToString())));
}

void TForm2::WebBrowser1DownloadComplete(TObject*) {
  if (!FGameStarted) return;
  FitBrowser();
  if (!FGameShown || WebBrowser1->Busy()) return;
  // Pages that rebuild their document after loading get their scroll bars back: take them off
  // again. A page that cannot be styled now is styled on its next completion.
  try {
    browser::HideScrollbars(*WebBrowser1);
  } catch (const Exception&) {
  }
}

void TForm2::RefreshGame() {
  WebBrowser1->Navigate(WebBrowser1->LocationURL());
}
