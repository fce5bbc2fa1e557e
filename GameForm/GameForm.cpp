#include "GameForm/GameForm.h"

#include "ui/Application.h"
#include "ui/FormLoader.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(TComponent* Owner) : TForm(Owner) {
  LoadForm(*this, "TForm2", "Form2.form", [this](Publisher& p) { Publish(p); });
}

void TForm2::Publish(Publisher& p) {
  p.Field("Panel2", Panel2);
  p.Field("WebBrowser1", WebBrowser1);
  p.Handler("FormCreate", &TForm2::FormCreate);
}

void TForm2::FormCreate(TObject*) {
  Application->OnMessage = [this](TMsg& msg, bool& handled) { AEMessage(msg, handled); };
  WebBrowser1->SetBrowserVisible(false);
  WebBrowser1->Navigate("about:blank");
}

void TForm2::RefreshGame() { WebBrowser1->Navigate(WebBrowser1->LocationURL()); }

void TForm2::AEMessage(TMsg& Msg, bool& Handled) {
  if (Msg.message != WM_KEYDOWN) return;
  if (Msg.wParam == VK_F5) {
    RefreshGame();
    Handled = true;
  }
}
