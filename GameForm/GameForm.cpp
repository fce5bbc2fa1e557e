#include "GameForm/GameForm.h"

#include "ui/Application.h"
#include "ui/FormLoader.h"
#include "ui/System.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(TComponent* Owner) : TForm(Owner) {
  LoadForm(*this, "TForm2", "Form2.form", [this](Publisher& p) { Publish(p); });
}

void TForm2::Publish(Publisher& p) {
  p.Field("Panel1", Panel1);
  p.Field("Panel2", Panel2);
  p.Field("Panel3", Panel3);
  p.Field("GraphicControl11", GraphicControl11);
  p.Field("WebBrowser1", WebBrowser1);
  p.Handler("FormCreate", &TForm2::FormCreate);
  p.Handler("GraphicControl11Click", &TForm2::GraphicControl11Click);
  p.Handler("N5Click", &TForm2::N5Click);
  p.Handler("N6Click", &TForm2::N6Click);
}

void TForm2::FormCreate(TObject*) {
  Application->OnMessage = [this](TMsg& msg, bool& handled) { AEMessage(msg, handled); };
  WebBrowser1->SetBrowserVisible(false);
  WebBrowser1->Navigate("about:blank");
}

void TForm2::RefreshGame() {
  WebBrowser1->Navigate(WebBrowser1->LocationURL());
}

void TForm2::AEMessage(TMsg& Msg, bool& Handled) {
  if (Msg.message != WM_KEYDOWN) return;
  if (Msg.wParam == VK_F5) {
    RefreshGame();
    Handled = true;
  }
}

void TForm2::GameExit() {
  Close();
  Application->Destroying();
  // The hidden launcher is still the main form: end the process rather than the loop.
  ExitProcess(0);
}

void TForm2::GraphicControl11Click(TObject*) {
  GameExit();
}
void TForm2::N5Click(TObject*) {
  GameExit();
}
void TForm2::N6Click(TObject*) {
  GameExit();
}
