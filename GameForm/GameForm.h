#pragma once
// The game window: created hidden at start-up, shown when a game is handed over.
#include "controls/MyImage.h"
#include "ui/Form.h"
#include "ui/StdCtrls.h"
#include "ui/WebBrowser.h"

namespace ui {
class Publisher;
}
using namespace ui;

class TForm2 : public TForm {
 public:
  TPanel* Panel1 = nullptr;
  TPanel* Panel2 = nullptr;
  TPanel* Panel3 = nullptr;
  controls::TGraphicControl1* GraphicControl11 = nullptr;
  TWebBrowser* WebBrowser1 = nullptr;

  explicit TForm2(TComponent* Owner);

  void FormCreate(TObject* Sender);
  void AEMessage(TMsg& Msg, bool& Handled);
  // The close button and both "退出" menu items: the process ends here with exit code 0.
  void GraphicControl11Click(TObject* Sender);
  void N5Click(TObject* Sender);
  void N6Click(TObject* Sender);
  // Navigates the game browser to where it is, with the address alone.
  void RefreshGame();

 private:
  void Publish(Publisher& p);
  [[noreturn]] void GameExit();
};

extern TForm2* Form2;
