// WebKitGTK reports a form's POST navigation to decide-policy without its method or body, and
// offers no other hook in this process. The HTML formdata event fires in the page for every
// submission, by the user or by form.submit(), right before the navigation starts; its
// listener (in our own script world, where the page cannot reach it) encodes the entries as
// the submission will and posts them here. Script messages and policy requests travel the
// same ordered connection, so the message is here before the navigation is asked about, and
// decide-policy claims it by the address. Bodies are encoded as UTF-8 whatever the page's
// charset; files are sent by name only.
#include "platform/gtk/FormCapture.h"

#include <algorithm>
#include <cstring>

#include "platform/gtk/GObjectPtr.h"

namespace ui::gtk {

namespace {

constexpr char kWorld[] = "talvor";
constexpr char kHandler[] = "talvorForm";
constexpr std::size_t kKept = 8;  // captures FormData(form) made without a navigation

constexpr char kScript[] = R"JS((() => {
  let pending = null;  // the submit button of the submission under way
  addEventListener('submit', (e) => {
    pending = {form: e.target, submitter: e.submitter};
    setTimeout(() => { pending = null; });
  }, true);
  addEventListener('formdata', (e) => {
    const form = e.target;
    if (!(form instanceof HTMLFormElement)) return;
    const s = pending && pending.form === form ? pending.submitter : null;
    const pick = (attr, own, fallback) => (s && s.hasAttribute(attr) ? own : fallback);
    const method = pick('formmethod', s && s.formMethod, form.method);
    if (String(method).toLowerCase() !== 'post') return;
    const uri = pick('formaction', s && s.formAction, form.action);
    let type = pick('formenctype', s && s.formEnctype, form.enctype);
    const entries = [...e.formData].map(([k, v]) => [k, typeof v === 'string' ? v : v.name]);
    let body;
    if (type === 'multipart/form-data') {
      const b = '----TalvorFormBoundary' + Math.random().toString(36).slice(2);
      const q = (t) => t.replace(/\r/g, '%0D').replace(/\n/g, '%0A').replace(/"/g, '%22');
      body = entries.map(([k, v]) => '--' + b + '\r\nContent-Disposition: form-data; name="' +
                                     q(k) + '"\r\n\r\n' + v + '\r\n').join('') + '--' + b + '--\r\n';
      type += '; boundary=' + b;
    } else if (type === 'text/plain') {
      body = entries.map(([k, v]) => k + '=' + v + '\r\n').join('');
    } else {
      type = 'application/x-www-form-urlencoded';
      body = new URLSearchParams(entries).toString();
    }
    window.webkit.messageHandlers.talvorForm.postMessage({uri: String(uri), type: type, body: body});
  }, true);
})();)JS";

std::string Property(JSCValue* object, const char* name) {
  GRef<JSCValue> v(jsc_value_object_get_property(object, name));
  if (!v || !jsc_value_is_string(v.get())) return {};
  GCharPtr text(jsc_value_to_string(v.get()));
  return text ? text.get() : "";
}

bool SameToken(const std::string& a, const char* b) {
  return g_ascii_strcasecmp(a.c_str(), b) == 0;
}

}  // namespace

FormCapture::FormCapture(WebKitUserContentManager* manager) : manager_(manager) {
  handler_ =
      g_signal_connect(manager, "script-message-received::talvorForm", G_CALLBACK(OnMessage), this);
  webkit_user_content_manager_register_script_message_handler_in_world(manager, kHandler, kWorld);
  WebKitUserScript* script = webkit_user_script_new_for_world(
      kScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      kWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

FormCapture::~FormCapture() {
  g_signal_handler_disconnect(manager_, handler_);
}

void FormCapture::OnMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer p) {
  auto* self = static_cast<FormCapture*>(p);
  JSCValue* message = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_object(message)) return;
  FormPost post;
  post.uri = Property(message, "uri");
  post.contentType = Property(message, "type");
  const std::string body = Property(message, "body");
  post.body.assign(body.begin(), body.end());
  if (post.uri.empty()) return;
  self->posts_.push_back(std::move(post));
  if (self->posts_.size() > kKept) self->posts_.pop_front();
}

std::optional<FormPost> FormCapture::Take(const std::string& uri) {
  // The newest one: a FormData made from the same form earlier never navigated.
  auto it =
      std::find_if(posts_.rbegin(), posts_.rend(), [&](const FormPost& p) { return p.uri == uri; });
  if (it == posts_.rend()) return std::nullopt;
  FormPost post = std::move(*it);
  posts_.erase(
      std::remove_if(posts_.begin(), posts_.end(), [&](const FormPost& p) { return p.uri == uri; }),
      posts_.end());
  return post;
}

std::string PostHeaders(const std::string& contentType) {
  std::string headers = "Content-Type: ";
  headers += contentType;
  headers += "\r\n";
  return headers;
}

std::string ContentTypeOf(const std::string& headers) {
  std::size_t start = 0;
  while (start < headers.size()) {
    std::size_t end = headers.find('\n', start);
    if (end == std::string::npos) end = headers.size();
    std::string line = headers.substr(start, end - start);
    start = end + 1;
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || !SameToken(line.substr(0, colon), "content-type")) continue;
    std::size_t b = colon + 1, e = line.size();
    while (b < e && (line[b] == ' ' || line[b] == '\t')) ++b;
    while (e > b && (line[e - 1] == '\r' || line[e - 1] == ' ' || line[e - 1] == '\t')) --e;
    return line.substr(b, e - b);
  }
  return {};
}

}  // namespace ui::gtk
