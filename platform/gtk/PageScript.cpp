// WebKit runs page scripts in another process and answers asynchronously; the library reads
// page properties synchronously, as Win32's in-process IDispatch does. So each call waits in
// a nested g_main_context_iteration loop until its answer (or a timeout) arrives. The nested
// loop would let input and browser events run the library's handlers in the middle of the
// caller's handler; a DeliveryGate hold queues those until the wait is over, and paints are
// the only thing that still happen meanwhile.
//
// Input is held while a call waits, so a page that does not answer (a script that never ends,
// a busy onload, a hung web process) must not hold it long: a call waits kTimeoutMs at most,
// and once one has timed out the page is taken as not answering. Calls then fail at once with
// EAbort, which no handler shows, so the user hears of it once and not once per event; a ping
// sent after the timeout, or the next document's commit, makes the page answerable again.
// Waits that follow one another before the loop takes input again (a handler's chain of calls,
// handlers queued meanwhile) share that time too: a page that answers each call slowly, or
// reloads during the waits, would otherwise hold input for the sum of them.
#include "platform/gtk/PageScript.h"

#include <memory>

#include "platform/gtk/Runtime.h"
#include "ui/Exception.h"
#include "ui/PageValues.h"

namespace ui::gtk {

namespace {

// A live page answers within milliseconds; a heavily loaded machine drawing a large page under
// the sanitizers took over 400 ms, and a false "did not answer" box is worse than a longer
// wait. 600 ms leaves room in the second the UI may be held for the handler's own work and
// for a busy machine's scheduling.
constexpr guint kTimeoutMs = 600;

// Whether a view's page answers, kept on the view.
struct Answering {
  bool silent = false;  // a call timed out and the page has not answered since
  bool probing = false;
  unsigned document = 0;  // counts commits, so a late ping of an old page changes nothing
};

constexpr char kAnsweringKey[] = "talvor-page-answering";

unsigned cutShortCalls = 0;

// Earlier waits of this stretch used the time input may be held. The page may be fine; the
// caller's handler is given up silently, and the page is asked again on the next event.
[[noreturn]] void CutShort() {
  ++cutShortCalls;
  throw EAbort(kNoAnswer);
}

void OnCommitted(WebKitWebView*, WebKitLoadEvent event, gpointer p) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto* a = static_cast<Answering*>(p);
  a->silent = false;
  ++a->document;
}

Answering& AnsweringOf(WebKitWebView* view) {
  if (auto* a = static_cast<Answering*>(g_object_get_data(G_OBJECT(view), kAnsweringKey)))
    return *a;
  auto* a = new Answering;
  g_object_set_data_full(G_OBJECT(view), kAnsweringKey, a,
                         [](gpointer p) { delete static_cast<Answering*>(p); });
  // Handlers go before the object's data does, so a never outlives its handler.
  g_signal_connect(view, "load-changed", G_CALLBACK(OnCommitted), a);
  return *a;
}

struct Ping {
  unsigned document;
};

void Pinged(GObject* source, GAsyncResult* result, gpointer p) {
  std::unique_ptr<Ping> ping(static_cast<Ping*>(p));
  GError* error = nullptr;
  WebKitWebView* view = WEBKIT_WEB_VIEW(source);
  GRef<JSCValue> v(webkit_web_view_call_async_javascript_function_finish(view, result, &error));
  GErrorPtr drop(error);
  Answering& a = AnsweringOf(view);
  a.probing = false;
  if (!error && ping->document == a.document) a.silent = false;
}

// Asks the page for nothing; the answer means it runs scripts again.
void Probe(WebKitWebView* view, Answering& a, const char* world) {
  if (a.probing) return;
  a.probing = true;
  webkit_web_view_call_async_javascript_function(view, "return 1;", -1, nullptr, world, nullptr,
                                                 nullptr, Pinged, new Ping{a.document});
}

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
GRef<JSCValue> Wait(WebKitWebView* view, bool evaluate, const char* world, Start start) {
  if (!view) throw EOleError("页面已经关闭，无法访问。");
  GRef<WebKitWebView> keep = GRef<WebKitWebView>::Retain(view);
  Answering& state = AnsweringOf(view);
  if (state.silent) {
    Probe(view, state, world);
    throw EAbort(kNoAnswer);
  }
  DeliveryGate& gate = TheRuntime().gate;
  const guint allowed = gate.HoldLeftMs(kTimeoutMs);
  if (allowed == 0) CutShort();
  auto answer = std::make_shared<Answer>();
  answer->evaluate = evaluate;
  GRef<GCancellable> cancel(g_cancellable_new());
  start(cancel.get(), new std::shared_ptr<Answer>(answer));
  gate.WaitFor(answer->done, allowed);
  if (!answer->done) {
    g_cancellable_cancel(cancel.get());
    if (allowed < kTimeoutMs) CutShort();
    // The state may have been reset by a commit during the wait; the page still did not answer.
    Answering& a = AnsweringOf(view);
    a.silent = true;
    Probe(view, a, world);
    throw PageTimeout();
  }
  if (answer->error) throw EOleError("页面脚本出错：" + ValidUtf8(answer->error->message));
  return std::move(answer->value);
}

}  // namespace

unsigned PageCallsCutShort() {
  return cutShortCalls;
}

GRef<JSCValue> CallPageFunction(WebKitWebView* view, const char* body, GVariant* args,
                                const char* world) {
  GVariantPtr owned(args ? g_variant_ref_sink(args) : nullptr);
  return Wait(view, false, world, [&](GCancellable* cancel, gpointer data) {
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
  // (window.open returns a window, which cannot cross to this process). WebKit takes the
  // code as UTF-8 and would drop it whole for one bad byte.
  const String script = ValidUtf8(code) + "\n;void 0";
  Wait(view, true, nullptr, [&](GCancellable* cancel, gpointer data) {
    webkit_web_view_evaluate_javascript(view, script.c_str(), gssize(script.size()), nullptr,
                                        nullptr, cancel, Finished, data);
  });
}

}  // namespace ui::gtk
