#pragma once
// Synchronous script calls into a web view's page.
#include <webkit2/webkit2.h>

#include "platform/gtk/GObjectPtr.h"
#include "ui/Types.h"

namespace ui::gtk {

// Runs body as an async function whose parameters are the entries of args (a{sv}, floating
// or not) in the named script world, and returns its value. Raises EOleError when the script
// throws, the view goes away or no answer comes within a few seconds.
GRef<JSCValue> CallPageFunction(WebKitWebView* view, const char* body, GVariant* args,
                                const char* world);
// The same without waiting for (or caring about) the result.
void CallPageFunctionLater(WebKitWebView* view, const char* body, GVariant* args,
                           const char* world);
// Evaluates code in the page's own script world, as the page's scripts see it.
void EvaluateInPage(WebKitWebView* view, const String& code);

}  // namespace ui::gtk
