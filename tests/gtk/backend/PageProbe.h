#pragma once
// Reads what a page holds, for the test programs' checks only: the expression is evaluated in
// a script world of the tests' own and waited for in a nested loop, which the client never does.
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>

#include "ui/platform/Platform.h"

namespace backend_test {

struct ProbeAnswer {
  bool done = false;
  std::optional<std::string> text;
};

inline void ProbeFinished(GObject* source, GAsyncResult* result, gpointer p) {
  std::unique_ptr<std::shared_ptr<ProbeAnswer>> holder(
      static_cast<std::shared_ptr<ProbeAnswer>*>(p));
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (error) g_error_free(error);
  if (value) {
    gchar* s = jsc_value_to_string(value);
    (*holder)->text = s ? s : "";
    g_free(s);
    g_object_unref(value);
  }
  (*holder)->done = true;
}

// String(expression) as the page's document stands, or nothing when the page does not answer
// within timeoutMs or the expression throws.
inline std::optional<std::string> ReadInPage(ui::NativeBrowser& browser,
                                             const std::string& expression,
                                             guint timeoutMs = 10000) {
  auto* view = WEBKIT_WEB_VIEW(browser.Window().Handle());
  auto answer = std::make_shared<ProbeAnswer>();
  const std::string code = "String(" + expression + ")";
  webkit_web_view_evaluate_javascript(view, code.c_str(), -1, "talvor-tests", nullptr, nullptr,
                                      ProbeFinished, new std::shared_ptr<ProbeAnswer>(answer));
  const gint64 end = g_get_monotonic_time() + gint64(timeoutMs) * 1000;
  while (!answer->done && g_get_monotonic_time() < end)
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(2000);
  return answer->text;
}

}  // namespace backend_test
