#pragma once
#include "ui/platform/Platform.h"

namespace ui::gtk {

// A modal message dialog over the active window of the application, with one OK button.
void ShowMessageDialog(const String& title, const String& text, MessageKind kind);

}  // namespace ui::gtk
