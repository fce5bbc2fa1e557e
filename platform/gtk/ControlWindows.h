#pragma once
// The standard controls: edit box, push button, check box, list box.
#include "platform/gtk/WidgetWindow.h"

namespace ui::gtk {

std::unique_ptr<NativeWindow> NewEditWindow(NativeHost& host, WidgetCore& parent);
std::unique_ptr<NativeWindow> NewButtonWindow(NativeHost& host, WidgetCore& parent);
std::unique_ptr<NativeWindow> NewCheckBoxWindow(NativeHost& host, WidgetCore& parent);
std::unique_ptr<NativeWindow> NewListBoxWindow(NativeHost& host, WidgetCore& parent);

// A Win32 caption ("&Open", "R&&D") as a GTK mnemonic label ("_Open", "R&D").
String MnemonicFromCaption(const String& caption);

}  // namespace ui::gtk
