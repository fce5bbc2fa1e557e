#pragma once
// alert, confirm, prompt and the leave-page question of a page: a dialog window of its own,
// centred over the view's window, as the original control showed them even while its view was
// hidden. Only the page waits for the answer: the dialog is not modal, so the client's windows
// keep working (their close buttons too), and a view that goes away takes its dialog along.
// A page's print() does nothing: WebKit's print dialog is modal for the whole client and would
// leave its windows dead until a person found and cancelled it.
#include <webkit2/webkit2.h>

namespace ui::gtk {

// Answers view's script dialogs this way from now on, and refuses its print requests.
void AnswerScriptDialogs(WebKitWebView* view);

}  // namespace ui::gtk
