/*
 * Carries out page requests by calling the document's objects by name, and turns an EOleError
 * raised by a step into the answer's error. Styling goes root first, then body, then title, so a
 * failure at the root drops the later steps, while failures on the body's style are swallowed.
 * Scripts run through the window of an HTML document.
 */
#include "ui/PageObjectSteps.h"

#include "ui/Exception.h"

namespace ui {

namespace {

bool IsHtmlDocument(const OleVariant& document) {
  return document.IsObject() && document.Object()->Supports(OleInterface::HtmlDocument);
}

// Has no catch of its own: a failing Put leaves the remaining settings unapplied and ends the
// whole request in StyleThroughObjects.
void StyleRoot(const OleVariant& document, const std::vector<StyleSetting>& settings) {
  const String mode = document.Get("compatMode").ToString();
  const OleVariant element = document.Get(IsStandardsMode(mode) ? "documentElement" : "body");
  if (element.IsNothing()) return;
  const OleVariant style = element.Get("style");
  if (style.IsNothing()) return;
  for (const StyleSetting& s : settings) style.Put(s.name, OleVariant(s.value));
}

void StyleBody(const OleVariant& document, const std::vector<StyleSetting>& settings) {
  OleVariant style;
  try {
    const OleVariant body = document.Get("body");
    if (body.IsObject()) style = body.Get("style");
  } catch (const EOleError&) {
    return;  // no body or style yet: only these settings are skipped
  }
  if (!style.IsObject()) return;
  for (const StyleSetting& s : settings) {
    // Caught per setting, so one rejected value doesn't stop the next ones.
    try {
      style.Put(s.name, OleVariant(s.value));
    } catch (const EOleError&) {
      // The page keeps its own setting.
    }
  }
}

}  // namespace

PageAnswer StyleThroughObjects(const OleVariant& document, const PageStyle& style) {
  PageAnswer answer;
  if (document.IsNothing()) return answer;
  try {
    if (!style.root.empty()) StyleRoot(document, style.root);
    // Checked after the root step, so other kinds of document still get root styles but no body
    // styles or title.
    if (!IsHtmlDocument(document)) return answer;
    if (!style.body.empty()) StyleBody(document, style.body);
    if (style.readTitle) answer.title = document.Get("title").ToString();
  } catch (const EOleError& e) {
    answer.error = e.Message();
  }
  return answer;
}

PageAnswer RunScriptThroughObjects(const OleVariant& document, const String& script) {
  PageAnswer answer;
  if (!IsHtmlDocument(document)) return answer;
  try {
    const OleVariant window = document.Get("parentWindow");
    if (window.IsObject())
      window.Object()->Call("execScript", {OleVariant(script), OleVariant("JavaScript")});
  } catch (const EOleError& e) {
    answer.error = e.Message();
  }
  return answer;
}

}  // namespace ui
