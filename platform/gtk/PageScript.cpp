// WebKit runs page scripts in another process and answers asynchronously; the library reads
// page properties synchronously, as Win32's in-process IDispatch does. So each call waits in
// a nested g_main_context_iteration loop until its answer (or a timeout) arrives. The nested
// loop would let input and browser events run the library's handlers in the middle of the
// caller's handler; a DeliveryGate hold queues those until the wait is over, and paints are
// the only thing that still happen meanwhile.
#include "platform/gtk/PageScript.h"

#include <memory>

#include "platform/gtk/Runtime.h"
#include "ui/Exception.h"

namespace ui::gtk {

namespace {

constexpr guint kTimeoutMs = 5000;

struct Answer {
  bool done = false;
  bool evaluate = false;  // evaluate_javascript rather than call_async_javascript_function
  GRef<JSCValue> value;
  GErrorPtr error;
};

void Finished(GObject* source, GAsyncResult* result, gpointer p) {
  std::unique_ptr<std::shared_ptr<Answer>> holder(static_cast<std::shared_ptr<Answer>*>(p));
  Answer& a = **holder;
  GError* error = nullptr;
  WebKitWebView* view = WEBKIT_WEB_VIEW(source);
  JSCValue* v = a.evaluate
                    ? webkit_web_view_evaluate_javascript_finish(view, result, &error)
                    : webkit_web_view_call_async_javascript_function_finish(view, result, &error);
  a.value = GRef<JSCValue>(v);
  a.error.reset(error);
  a.done = true;
}

void Ignore(GObject* source, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  GRef<JSCValue> v(webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source),
                                                                         result, &error));
  GErrorPtr drop(error);
}

template <typename Start>
GRef<JSCValue> Wait(WebKitWebView* view, bool evaluate, Start start) {
  if (!view) throw EOleError("The object invoked has disconnected from its clients.");
  GRef<WebKitWebView> keep = GRef<WebKitWebView>::Retain(view);
  auto answer = std::make_shared<Answer>();
  answer->evaluate = evaluate;
  GRef<GCancellable> cancel(g_cancellable_new());
  start(cancel.get(), new std::shared_ptr<Answer>(answer));
  TheRuntime().gate.WaitFor(answer->done, kTimeoutMs);
  if (!answer->done) {
    g_cancellable_cancel(cancel.get());
    throw EOleError("The page did not answer in time.");
  }
  if (answer->error) throw EOleError(answer->error->message);
  return std::move(answer->value);
}

}  // namespace

GRef<JSCValue> CallPageFunction(WebKitWebView* view, const char* body, GVariant* args,
                                const char* world) {
  GVariantPtr owned(args ? g_variant_ref_sink(args) : nullptr);
  return Wait(view, false, [&](GCancellable* cancel, gpointer data) {
    webkit_web_view_call_async_javascript_function(view, body, -1, owned.get(), world, nullptr,
                                                   cancel, Finished, data);
  });
}

void CallPageFunctionLater(WebKitWebView* view, const char* body, GVariant* args,
                           const char* world) {
  GVariantPtr owned(args ? g_variant_ref_sink(args) : nullptr);
  if (!view) return;
  webkit_web_view_call_async_javascript_function(view, body, -1, owned.get(), world, nullptr,
                                                 nullptr, Ignore, nullptr);
}

void EvaluateInPage(WebKitWebView* view, const String& code) {
  // The trailing expression keeps the result serialisable whatever the code ends with
  // (window.open returns a window, which cannot cross to this process).
  const String script = code + "\n;void 0";
  Wait(view, true, [&](GCancellable* cancel, gpointer data) {
    webkit_web_view_evaluate_javascript(view, script.c_str(), gssize(script.size()), nullptr,
                                        nullptr, cancel, Finished, data);
  });
}

}  // namespace ui::gtk
