#pragma once
// Keyboard in our own forms: which controls are tab stops and in what order, where the focus
// goes when a form shows, and what Tab, Shift+Tab, Space and Enter do on our own controls
// (and Esc, on a form with a cancel button).
// Written once here: the native controls' own handling of these keys differs by platform (GTK
// walks its focus chain by position and lets Enter toggle a check box, Win32 without a
// dialog manager does nothing on Tab), so the key-down never reaches them and the same rule
// acts everywhere. Keys aimed at a web browser are left to the page.
#include <vector>

#include "ui/Messages.h"

namespace ui {

class TForm;
class TWinControl;

// The tab stops inside container in tab order: each level by TabOrder, a container's own
// tab stops where the container stands.
std::vector<TWinControl*> TabOrderList(const TWinControl& container);
// Enabled and showing, up to its form, with a native window to focus.
bool CanFocus(const TWinControl& control);
// The tab stop after (forward) or before current that can take the focus, wrapping around;
// when current is not one of the form's tab stops, the first (or the last) that can. Null when
// none can.
TWinControl* FindNextTabStop(const TForm& form, const TWinControl* current, bool forward);
// A form has just been shown: its ActiveControl takes the focus, else its first tab stop.
void FocusOnShow(TForm& form);
// The form library's step for a queued message the application's hook left alone: true when
// it was one of our keys for one of our controls and has been acted on, so it must not be
// dispatched.
bool DialogKey(const TMsg& msg);

}  // namespace ui
