#pragma once
// The progress dialog's life during a download, the same on every platform: shown over a
// launcher that waits meanwhile, its percentage set, closed with the launcher usable again.
#include <functional>
#include <memory>

#include "update/UpdateProgress.h"

namespace update {

class ProgressWindow {
 public:
  ProgressWindow() = default;
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;
  ~ProgressWindow();

  void Show(std::function<void()> cancel);
  void SetPercent(int percent);
  void Close();
  // The dialog while it shows, else nothing.
  TUpdateProgress* Dialog() const { return dialog_.get(); }

 private:
  std::unique_ptr<TUpdateProgress> dialog_;
};

}  // namespace update
