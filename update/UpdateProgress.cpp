#include "update/UpdateProgress.h"

#include <algorithm>
#include <string>
#include "designed/UpdateProgress.h"

#include "ui/FormLoader.h"

namespace update {

TUpdateProgress::TUpdateProgress(ui::TComponent* Owner) : ui::TForm(Owner) {
  ui::LoadDesignedForm<ui::designed::UpdateProgressDesign>(*this);
}

void TUpdateProgress::Button1Click(ui::TObject*) {
  // The flow closes the dialog once the download has stopped; pressed twice is asked once.
  Button1->SetEnabled(false);
  Label1->SetCaption("正在取消…");
  if (OnCancel) OnCancel();
}

void TUpdateProgress::WndProc(ui::TMessage& Message) {
  // The caption's close button and Alt+F4 cancel too: a hidden dialog would leave the launcher
  // waiting on a download nobody can stop.
  if (Message.Msg == ui::WM_CLOSE) {
    if (Button1->Enabled()) Button1Click(this);
    return;
  }
  ui::TForm::WndProc(Message);
}

void TUpdateProgress::SetPercent(int percent) {
  percent_ = std::clamp(percent, 0, 100);
  Panel2->SetBounds(0, 0, Panel1->Width() * percent_ / 100, Panel1->Height());
  Label2->SetCaption(std::to_string(percent_) + "%");
}

}  // namespace update
