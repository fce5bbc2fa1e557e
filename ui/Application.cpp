#include "ui/Application.h"

#include <cstdio>

#include "ui/DialogKeys.h"
#include "ui/Exception.h"
#include "ui/platform/Platform.h"
#include "ui/platform/WindowCode.h"

namespace ui {

TApplication* Application = nullptr;

TApplication::TApplication() : TComponent(nullptr) {
  Application = this;
}

TApplication::~TApplication() {
  // Forms go before the pointer does: their destructors may still ask for it.
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
  if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
  CurrentPlatform();
}

bool TApplication::FilterMessage(TMsg& msg) {
  bool handled = false;
  if (OnMessage) OnMessage(msg, handled);
  // Our forms' own keys come after the hook, as a dialog manager's would.
  return handled || DialogKey(msg);
}

void TApplication::Run() {
  if (terminated_) return;
  CurrentPlatform().RunMessageLoop([this](TMsg& msg) {
    try {
      return FilterMessage(msg);
    } catch (...) {
      HandleException();
      return true;
    }
  });
}

void TApplication::Terminate() {
  terminated_ = true;
  CurrentPlatform().Quit();
}

void TApplication::ProcessMessages() {
  CurrentPlatform().ProcessMessages();
}

namespace {

bool EndsSentence(const String& text) {
  for (const char* end : {".", "!", "?", "。", "！", "？"})
    if (text.ends_with(end)) return true;
  return false;
}

bool IsAscii(const String& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

void TApplication::ShowException(const std::exception& e) {
  String text = e.what();
  // A message reads as a sentence, with the full stop of its own language.
  if (!text.empty() && !EndsSentence(text)) text += IsAscii(text) ? "." : "。";
  CurrentPlatform().ShowMessageBox(Title.empty() && mainForm_ ? mainForm_->Caption() : Title, text,
                                   MessageKind::Error);
}

void TApplication::HandleException() {
  try {
    throw;
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    ShowException(e);
  } catch (...) {
    ShowException(Exception(""));
  }
}

void RunWindowCode(const std::function<void()>& code) noexcept {
  try {
    code();
  } catch (...) {
    try {
      if (Application) {
        Application->HandleException();
        return;
      }
      throw;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
      // No application object means no window to speak for it: a backend on its own in a test,
      // or the message box itself failed.
      std::fprintf(stderr, "talvor: error not shown: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "talvor: error not shown\n");
    }
  }
}

}  // namespace ui
