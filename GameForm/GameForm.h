#pragma once
// The game window: created hidden at start-up, shown when a game is handed over.
#include "ui/Form.h"
#include "ui/StdCtrls.h"
#include "ui/WebBrowser.h"

namespace ui {
class Publisher;
}
using namespace ui;

class TForm2 : public TForm {
 public:
  TPanel* Panel2 = nullptr;
  TWebBrowser* WebBrowser1 = nullptr;

  explicit TForm2(TComponent* Owner);

  void FormCreate(TObject* Sender);
  void AEMessage(TMsg& Msg, bool& Handled);
  // Navigates the game browser to where it is, with the address alone.
  void RefreshGame();

 private:
  void Publish(Publisher& p);
};

extern TForm2* Form2;
