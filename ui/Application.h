#pragma once
#include <exception>

#include "ui/Form.h"

namespace ui {

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // Makes the platform ready (the backend linked in, unless one was set already).
  void Initialize();
  bool MainFormOnTaskBar = false;
  String Title;
  TForm* MainForm() const { return mainForm_; }

  // Creates a form owned by the application; the first one becomes the main form. OnCreate
  // runs after the constructor has completed, then a form designed visible is shown.
  template <class T>
  void CreateForm(T*& reference) {
    auto* form = new T(this);
    reference = form;
    if (!mainForm_) mainForm_ = form;
    form->DoCreate();
    if (form->Visible()) form->Show();
  }

  TMessageEvent OnMessage;
  // Runs the message loop until the main form is closed.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  void ProcessMessages();
  // The standard error message box.
  void ShowException(const std::exception& e);
  // Shows an error raised while an event was being handled.
  void HandleException();

 private:
  bool FilterMessage(TMsg& msg);
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
};

// The application object of the process, while one exists.
extern TApplication* Application;

}  // namespace ui
