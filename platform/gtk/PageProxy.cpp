// Page objects live in the page's process, so a proxy is an id into a registry kept in the
// page (in a script world of our own, where page scripts cannot see or disturb it). The
// registry carries a random token; a navigation starts a new page without the registry, so a
// proxy of the old page fails with EOleError instead of reaching a stranger's object.
// Names resolve as IDispatch resolves them: exact first, then without regard to case; a few
// names of the original document model map to their standard equivalents (parentWindow).
// Values travel to the page as JSON, and the page answers with JSON text that PageValues
// reads, so nothing the page hands back is trusted to be well formed.
#include "platform/gtk/PageProxy.h"

#include <cmath>
#include <string>

#include "platform/gtk/PageScript.h"
#include "ui/Exception.h"
#include "ui/PageValues.h"

namespace ui::gtk {

namespace {

constexpr char kWorld[] = "talvor";
constexpr char kDisconnected[] = "页面已经关闭或换成了别的页面，无法访问。";

constexpr char kRegistryScript[] = R"JS(
const R = window.__talvorObjects || (window.__talvorObjects =
    {t: fresh, byId: new Map(), ids: new Map(), refs: new Map(), next: 0});
function kindOf(v) {
  try {
    if (v instanceof Document) return (v instanceof HTMLDocument) ? "hdoc" : "doc";
    if (v.window === v) return "win";
  } catch (e) {}
  return "obj";
}
function enc(v) {
  if (v === undefined) return {k: "u"};
  if (v === null) return {k: "n"};
  switch (typeof v) {
    case "string": return {k: "s", s: v};
    case "number": return {k: "d", d: v};
    case "boolean": return {k: "b", b: v};
    case "bigint": return {k: "d", d: Number(v)};
    case "symbol": return {k: "s", s: String(v)};
  }
  let id = R.ids.get(v);
  if (id === undefined) {
    id = ++R.next;
    R.ids.set(v, id);
    R.byId.set(id, v);
    R.refs.set(id, 0);
  }
  R.refs.set(id, R.refs.get(id) + 1);
  return {k: "o", id: id, kind: kindOf(v), t: R.t};
}
function dec(x) {
  if (!Array.isArray(x)) return undefined;
  return x[0] === "o" ? R.byId.get(x[1]) : x[1];
}
function resolve(o, name) {
  const lower = name.toLowerCase();
  if (name in o) return name;
  if (o instanceof Document && lower === "parentwindow") return "defaultView";
  for (const key in o) if (key.toLowerCase() === lower) return key;
  return null;
}
function run() {
  if (op === "doc") return enc(document);
  if (op === "free") {
    if (R.t === t && R.refs.has(id)) {
      const n = R.refs.get(id) - 1;
      if (n > 0) { R.refs.set(id, n); }
      else { R.ids.delete(R.byId.get(id)); R.byId.delete(id); R.refs.delete(id); }
    }
    return {k: "u"};
  }
  if (R.t !== t || !R.byId.has(id)) return {k: "stale"};
  const o = R.byId.get(id);
  const key = resolve(o, name);
  if (key === null) {
    // Every document has a mode; one made by the XML parser is always in standards mode.
    if (o instanceof Document && name.toLowerCase() === "compatmode" && op === "get")
      return enc("CSS1Compat");
    return {k: "x"};
  }
  const values = JSON.parse(json);
  if (op === "get") return enc(o[key]);
  if (op === "put") { o[key] = dec(values[0]); return {k: "u"}; }
  const f = o[key];
  if (typeof f !== "function") return {k: "e", e: "页面中的“" + name + "”不能调用。"};
  return enc(f.apply(o, values.map(dec)));
}
function message(e) {
  try {
    return "页面脚本出错：" + ((e instanceof Error) ? e.name + ": " + e.message : String(e));
  } catch (ignored) {
    return "页面脚本出错。";
  }
}
let answer;
try { answer = run(); } catch (e) { answer = {k: "e", e: message(e)}; }
return JSON.stringify(answer);
)JS";

class PageObject;

std::string UnknownName(const String& name) {
  return "页面中找不到“" + ValidUtf8(name) + "”。";
}

// The strings of a call's parameters; GVariant takes only valid UTF-8.
GVariant* Utf8(const std::string& s) {
  return g_variant_new_string(ValidUtf8(s).c_str());
}

PageReply Run(const std::shared_ptr<ViewLink>& link, const char* op, const std::string& token,
              int id, const String& name, const std::string& json) {
  if (!link->view) throw EOleError(kDisconnected);
  if (link->gone) throw EPageGone(kDisconnected);
  GCharPtr fresh(g_uuid_string_random());
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&b, "{sv}", "op", g_variant_new_string(op));
  g_variant_builder_add(&b, "{sv}", "t", Utf8(token));
  g_variant_builder_add(&b, "{sv}", "id", g_variant_new_int32(id));
  g_variant_builder_add(&b, "{sv}", "name", Utf8(name));
  g_variant_builder_add(&b, "{sv}", "json", Utf8(json));
  g_variant_builder_add(&b, "{sv}", "fresh", g_variant_new_string(fresh.get()));
  GRef<JSCValue> value;
  try {
    value = CallPageFunction(link->view, kRegistryScript, g_variant_builder_end(&b), kWorld);
  } catch (const EOleError&) {
    if (link->gone) throw EPageGone(kDisconnected);  // the process died while we waited
    throw;
  }
  if (!value || !jsc_value_is_string(value.get())) return PageReply{};
  GCharPtr text(jsc_value_to_string(value.get()));
  return text ? ParsePageReply(text.get()) : PageReply{};
}

OleVariant Decode(const std::shared_ptr<ViewLink>& link, const PageReply& r, const String& name);

class PageObject : public AutomationObject {
 public:
  PageObject(std::shared_ptr<ViewLink> link, std::string token, int id, std::string kind)
      : link_(std::move(link)), token_(std::move(token)), id_(id), kind_(std::move(kind)) {}

  ~PageObject() override {
    if (!link_->view || link_->gone) return;
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&b, "{sv}", "op", g_variant_new_string("free"));
    g_variant_builder_add(&b, "{sv}", "t", Utf8(token_));
    g_variant_builder_add(&b, "{sv}", "id", g_variant_new_int32(id_));
    for (const char* unused : {"name", "json", "fresh"})
      g_variant_builder_add(&b, "{sv}", unused, g_variant_new_string(""));
    CallPageFunctionLater(link_->view, kRegistryScript, g_variant_builder_end(&b), kWorld);
  }

  OleVariant Get(const String& name) override {
    return Decode(link_, Run(link_, "get", token_, id_, name, "[]"), name);
  }

  void Put(const String& name, const OleVariant& value) override {
    std::string json = "[";
    json += EncodeArgument(value, IdOnThisPage());
    json += ']';
    Decode(link_, Run(link_, "put", token_, id_, name, json), name);
  }

  OleVariant Call(const String& name, const std::vector<OleVariant>& args) override {
    if (kind_ == "win" && g_ascii_strcasecmp(name.c_str(), "execScript") == 0) {
      if (args.empty()) throw EOleError("execScript needs the code to run.");
      if (link_->gone) throw EPageGone(kDisconnected);
      try {
        EvaluateInPage(link_->view, args[0].ToString());
      } catch (const EOleError&) {
        if (link_->gone) throw EPageGone(kDisconnected);
        throw;
      }
      return {};
    }
    std::string json = "[";
    // Appended piece by piece: "literal" + temporary trips GCC 12's -Wrestrict at -O2.
    const PageObjectId idOf = IdOnThisPage();
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (i) json += ',';
      json += EncodeArgument(args[i], idOf);
    }
    json += ']';
    return Decode(link_, Run(link_, "call", token_, id_, name, json), name);
  }

  bool Supports(OleInterface which) const override {
    return which == OleInterface::HtmlDocument && kind_ == "hdoc";
  }

 private:
  // Objects of this page go by id; anything else as null.
  PageObjectId IdOnThisPage() const {
    return [this](const AutomationObject& o) -> std::optional<std::int32_t> {
      const auto* page = dynamic_cast<const PageObject*>(&o);
      if (!page || page->token_ != token_) return std::nullopt;
      return page->id_;
    };
  }

  std::shared_ptr<ViewLink> link_;
  std::string token_;
  int id_;
  std::string kind_;
};

OleVariant Decode(const std::shared_ptr<ViewLink>& link, const PageReply& r, const String& name) {
  using Kind = PageReply::Kind;
  switch (r.kind) {
    case Kind::Undefined:
    case Kind::Null:
      return OleVariant::Null();
    case Kind::String:
      return OleVariant(r.text);
    case Kind::Boolean:
      return OleVariant(r.boolean);
    case Kind::Number:
      if (std::isfinite(r.number) && r.number == std::trunc(r.number) &&
          std::fabs(r.number) < 2147483648.0)
        return OleVariant(std::int64_t(r.number));
      return OleVariant(r.number);
    case Kind::Object:
      return OleVariant(std::shared_ptr<AutomationObject>(
          std::make_shared<PageObject>(link, r.token, r.id, r.objectKind)));
    case Kind::UnknownName:
      throw EOleError(UnknownName(name));
    case Kind::Stale:
      throw EOleError(kDisconnected);
    case Kind::Error:
      throw EOleError(r.text);
    case Kind::Invalid:
      break;
  }
  throw EOleError("页面没有给出回答。");
}

class BrowserObject : public AutomationObject {
 public:
  explicit BrowserObject(std::shared_ptr<ViewLink> link) : link_(std::move(link)) {}

  OleVariant Get(const String& name) override {
    WebKitWebView* view = link_->view;
    if (!view) throw EOleError(kDisconnected);
    if (Is(name, "document")) return DocumentObject(link_);
    if (Is(name, "LocationURL")) return OleVariant(Text(webkit_web_view_get_uri(view)));
    if (Is(name, "LocationName")) return OleVariant(Text(webkit_web_view_get_title(view)));
    if (Is(name, "Busy")) return OleVariant(link_->pending || webkit_web_view_is_loading(view));
    throw EOleError(UnknownName(name));
  }
  void Put(const String& name, const OleVariant&) override { throw EOleError(UnknownName(name)); }
  OleVariant Call(const String& name, const std::vector<OleVariant>&) override {
    // Keys reach the page through GTK's own delivery; nothing is left to translate.
    if (Is(name, "TranslateAccelerator")) return OleVariant(false);
    throw EOleError(UnknownName(name));
  }
  bool Supports(OleInterface which) const override {
    return which == OleInterface::InPlaceActiveObject && link_->view;
  }

 private:
  static bool Is(const String& name, const char* wanted) {
    return g_ascii_strcasecmp(name.c_str(), wanted) == 0;
  }
  static String Text(const char* s) { return s ? s : ""; }
  std::shared_ptr<ViewLink> link_;
};

}  // namespace

std::shared_ptr<AutomationObject> NewBrowserObject(std::shared_ptr<ViewLink> link) {
  return std::make_shared<BrowserObject>(std::move(link));
}

OleVariant DocumentObject(const std::shared_ptr<ViewLink>& link) {
  if (!link->view || link->gone || !webkit_web_view_get_uri(link->view)) return {};
  try {
    const PageReply r = Run(link, "doc", "", 0, "", "[]");
    return r.kind == PageReply::Kind::Object ? Decode(link, r, "document") : OleVariant();
  } catch (const PageTimeout&) {
    throw;  // said once, not taken for "no document"
  } catch (const EOleError&) {
    return {};
  }
}

}  // namespace ui::gtk
