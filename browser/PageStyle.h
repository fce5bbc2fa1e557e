#pragma once
// Style changes made to a loaded page through its objects by name.
#include "ui/WebBrowser.h"

namespace browser {

using namespace ui;

// compatMode names standards mode: "CSS1Compat", ASCII letters compared without case.
bool IsStandardsMode(const String& compatMode);
// One property put by name; raises EOleError when the name is not resolved or the put fails.
void SetOleProperty(const OleVariant& target, const String& name, const String& value);
// Hides the page's own scroll bars: overflow "hidden" on the root element in standards mode,
// on the body otherwise. A missing document, element or style changes nothing.
void HideScrollbars(TWebBrowser& browser);
// Takes the border off a style object: border "none", then an empty border width. Neither put
// raises; one that fails leaves the style as the page set it.
void ApplyBorderSettings(const OleVariant& style);

}  // namespace browser
