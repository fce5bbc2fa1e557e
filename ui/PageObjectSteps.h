#pragma once
// The page requests carried out through the page's own objects, by name, for backends whose
// page lives in this process: each property read, put and call in the order the request
// describes, answered before the request returns.
#include "ui/Automation.h"
#include "ui/PageOperations.h"

namespace ui {

// document: the control's current document object, or empty when there is none.
PageAnswer StyleThroughObjects(const OleVariant& document, const PageStyle& style);
// Runs a script through the HTML document's window (execScript, as JavaScript); nothing for
// another kind of document or none.
PageAnswer RunScriptThroughObjects(const OleVariant& document, const String& script);

}  // namespace ui
