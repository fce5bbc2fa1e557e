#pragma once
// Script calls into a web view's page, waited for briefly.
#include <webkit2/webkit2.h>

#include "platform/gtk/GObjectPtr.h"
#include "ui/Exception.h"
#include "ui/Types.h"

namespace ui::gtk {

// What the player is told of a page that did not answer in time.
inline constexpr char kNoAnswer[] = "页面长时间没有响应，请稍候再试。";
// The page did not answer a call in time (the first call after it stopped answering).
class PageTimeout : public EOleError {
 public:
  PageTimeout() : EOleError(kNoAnswer) {}
};

// Runs body as an async function whose parameters are the entries of args (a{sv}, floating
// or not) in the named script world, and returns its value. Raises EOleError when the script
// throws or the view goes away, PageTimeout when no answer comes within a short time, and
// EAbort, at once, while the page has not answered since.
GRef<JSCValue> CallPageFunction(WebKitWebView* view, const char* body, GVariant* args,
                                const char* world);
// The same without waiting for (or caring about) the result.
void CallPageFunctionLater(WebKitWebView* view, const char* body, GVariant* args,
                           const char* world);
// How many calls have been given up so far because earlier waits had used the time input may
// be held (see DeliveryGate::HoldLeftMs); they raise EAbort, so a caller compares counts.
unsigned PageCallsCutShort();
// Evaluates code in the page's own script world, as the page's scripts see it.
void EvaluateInPage(WebKitWebView* view, const String& code);

}  // namespace ui::gtk
