#pragma once
// The cache-clearing dialog; created hidden at start-up and kept for the whole run, so its text,
// check boxes and messages stay as the user left them.
#include "ui/Form.h"
#include "ui/StdCtrls.h"

using namespace ui;

class TForm3 : public TForm {
 public:
  TCheckBox* CheckBox2 = nullptr;
  TCheckBox* CheckBox1 = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TEdit* Edit1 = nullptr;
  TButton* Button1 = nullptr;
  TListBox* ListBox1 = nullptr;

  explicit TForm3(TComponent* Owner);

  void Edit1Change(TObject* Sender);
  void Button1Click(TObject* Sender);
  // Deletes the browser's URL cache but cookies; the list says how it went.
  void ClearUrlCache();
};

extern TForm3* Form3;
