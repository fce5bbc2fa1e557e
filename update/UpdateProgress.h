#pragma once
// Our own dialog for the update's download: a bar, the percentage and "取消". Esc, Enter and
// Space on the button cancel, as a click does.
#include <functional>

#include "ui/Form.h"
#include "ui/StdCtrls.h"

namespace update {

class TUpdateProgress : public ui::TForm {
 public:
  ui::TLabel* Label1 = nullptr;
  ui::TPanel* Panel1 = nullptr;
  ui::TPanel* Panel2 = nullptr;
  ui::TLabel* Label2 = nullptr;
  ui::TButton* Button1 = nullptr;

  explicit TUpdateProgress(ui::TComponent* Owner);

  void Button1Click(ui::TObject* Sender);
  void SetPercent(int percent);
  int Percent() const { return percent_; }
  void WndProc(ui::TMessage& Message) override;

  std::function<void()> OnCancel;

 private:
  int percent_ = 0;
};

}  // namespace update
