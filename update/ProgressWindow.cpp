/*
 * Creates and frees the download dialog and keeps the main form in step with it: disabled in Show,
 * enabled again in Close, which the destructor also runs.
 */
#include "update/ProgressWindow.h"

#include "ui/Application.h"

namespace update {

ProgressWindow::~ProgressWindow() {
  Close();
}

void ProgressWindow::Show(std::function<void()> cancel) {
  if (dialog_) return;
  dialog_ = std::make_unique<TUpdateProgress>(ui::Application);
  dialog_->OnCancel = std::move(cancel);
  // The launcher waits while its replacement downloads: nothing there to start meanwhile.
  if (ui::TForm* main = ui::Application->MainForm()) main->SetEnabled(false);
  dialog_->Show();
}

void ProgressWindow::SetPercent(int percent) {
  if (dialog_) dialog_->SetPercent(percent);
}

void ProgressWindow::Close() {
  if (!dialog_) return;
  // Application can be null here, for instance from the destructor; the dialog is freed all the
  // same.
  if (ui::Application)
    if (ui::TForm* main = ui::Application->MainForm()) main->SetEnabled(true);
  dialog_.reset();
}

}  // namespace update
