#include "platform/gtk/PageRequests.h"

#include <string>

#include "platform/gtk/Runtime.h"
#include "ui/Utf8.h"

namespace ui::gtk {

namespace {

constexpr char kWorld[] = "talvor";

// Runs in our own world, so the page's scripts cannot change what it finds; the document
// model itself is shared. The arguments come from the request (see PageStyle).
constexpr char kStyleScript[] = R"JS(
const fold = s => String(s).replace(/[A-Z]/g, c => c.toLowerCase());
// A lone surrogate would end the text where it stands on its way out of the page.
const text = s => String(s).replace(
    /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g, "\uFFFD");
const list = d => Object.keys(d).sort((a, b) => a - b).map(k => d[k]);
const set = (style, names, values, tolerant) => {
  names = list(names);
  values = list(values);
  for (let i = 0; i < names.length; i++) {
    try {
      style[names[i]] = values[i];
    } catch (e) {
      if (!tolerant) throw e;
    }
  }
};
const answer = {};
try {
  const doc = document;
  if (Object.keys(rootNames).length) {
    const root = fold(doc.compatMode) === fold(standards) ? doc.documentElement : doc.body;
    const style = root ? root.style : null;
    if (style) set(style, rootNames, rootValues, false);
  }
  if (doc instanceof HTMLDocument) {
    if (Object.keys(bodyNames).length) {
      let style = null;
      try {
        style = doc.body ? doc.body.style : null;
      } catch (e) {}
      if (style) set(style, bodyNames, bodyValues, true);
    }
    if (title) answer.title = text(doc.title);
  }
} catch (e) {
  try {
    answer.error = text((e instanceof Error) ? e.name + ": " + e.message : e);
  } catch (ignored) {
    answer.error = "";
  }
}
return answer;
)JS";

constexpr char kScriptFailed[] = "页面脚本出错：";

// A list as a dictionary keyed "0", "1", ...: WebKit passes dictionaries to the page, not arrays.
GVariant* Strings(const std::vector<StyleSetting>& settings, String StyleSetting::*field) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE_VARDICT);
  for (std::size_t i = 0; i < settings.size(); ++i)
    g_variant_builder_add(&b, "{sv}", std::to_string(i).c_str(),
                          g_variant_new_string(ValidUtf8(settings[i].*field).c_str()));
  return g_variant_builder_end(&b);
}

std::optional<String> StringProperty(JSCValue* object, const char* name) {
  GRef<JSCValue> value(jsc_value_object_get_property(object, name));
  if (!value || !jsc_value_is_string(value.get())) return std::nullopt;
  GCharPtr text(jsc_value_to_string(value.get()));
  return text ? String(text.get()) : String();
}

}  // namespace

struct PageRequests::Owed {
  bool evaluate;  // evaluate_javascript rather than call_async_javascript_function
  PageAnswerHandler done;
};

PageRequests::PageRequests(WebKitWebView* view) : view_(view), document_(g_cancellable_new()) {}

PageRequests::~PageRequests() {
  g_cancellable_cancel(document_.get());
}

void PageRequests::NewDocument() {
  g_cancellable_cancel(document_.get());
  document_ = GRef<GCancellable>(g_cancellable_new());
}

void PageRequests::Style(const PageStyle& style, PageAnswerHandler done) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&b, "{sv}", "standards", g_variant_new_string(kStandardsMode));
  g_variant_builder_add(&b, "{sv}", "rootNames", Strings(style.root, &StyleSetting::name));
  g_variant_builder_add(&b, "{sv}", "rootValues", Strings(style.root, &StyleSetting::value));
  g_variant_builder_add(&b, "{sv}", "bodyNames", Strings(style.body, &StyleSetting::name));
  g_variant_builder_add(&b, "{sv}", "bodyValues", Strings(style.body, &StyleSetting::value));
  g_variant_builder_add(&b, "{sv}", "title", g_variant_new_int32(style.readTitle ? 1 : 0));
  webkit_web_view_call_async_javascript_function(view_, kStyleScript, -1, g_variant_builder_end(&b),
                                                 kWorld, nullptr, document_.get(), Answered,
                                                 new Owed{false, std::move(done)});
}

void PageRequests::Run(const String& code, PageAnswerHandler done) {
  // The trailing expression keeps the result serialisable whatever the code ends with
  // (window.open returns a window, which cannot cross to this process). WebKit takes the
  // code as UTF-8 and would drop it whole for one bad byte.
  const String script = ValidUtf8(code) + "\n;void 0";
  webkit_web_view_evaluate_javascript(view_, script.c_str(), gssize(script.size()), nullptr,
                                      nullptr, document_.get(), Answered,
                                      new Owed{true, std::move(done)});
}

void PageRequests::Answered(GObject* source, GAsyncResult* result, gpointer p) {
  std::unique_ptr<Owed> owed(static_cast<Owed*>(p));
  auto* view = WEBKIT_WEB_VIEW(source);
  GError* error = nullptr;
  GRef<JSCValue> value(
      owed->evaluate ? webkit_web_view_evaluate_javascript_finish(view, result, &error)
                     : webkit_web_view_call_async_javascript_function_finish(view, result, &error));
  GErrorPtr failure(error);
  PageAnswer answer;
  if (failure) {
    // Only the page's own script failing is an answer; a cancelled request (a new document,
    // the view gone) or a page whose process died never answers.
    if (!g_error_matches(failure.get(), WEBKIT_JAVASCRIPT_ERROR,
                         WEBKIT_JAVASCRIPT_ERROR_SCRIPT_FAILED))
      return;
    answer.error = kScriptFailed + ValidUtf8(failure->message);
  } else if (value && jsc_value_is_object(value.get())) {
    if (auto message = StringProperty(value.get(), "error"))
      answer.error = kScriptFailed + ValidUtf8(*message);
    answer.title = StringProperty(value.get(), "title");
  }
  Guarded([&] { owed->done(answer); });
}

}  // namespace ui::gtk
