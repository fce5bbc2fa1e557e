// The engine calls the external object through plain IDispatch (GetIDsOfNames, then Invoke as
// a method); it may outlive us inside the control, so it only forwards while its owner lives.
// The host is called back into the page by the script's function on the window, with numbers
// alone (Invoke by name; execScript with the two numbers where that call fails), so no text a
// page gave is ever made into script.
#include "platform/win32/ExternalNotices.h"

#include "platform/win32/DispatchObject.h"
#include "platform/win32/MessagePump.h"
#include "platform/win32/PageNoticeScript.h"
#include "platform/win32/VariantConvert.h"
#include "platform/win32/WideText.h"

namespace ui::win32 {

namespace {

constexpr const char* kNames[] = {kNoticePermission, kNoticeShow, kNoticeClose};

// Argument i of a call, in the caller's order; empty when not given.
OleVariant Argument(const DISPPARAMS& params, UINT i) {
  if (i >= params.cArgs) return {};
  return FromVariant(params.rgvarg[params.cArgs - 1 - i]);
}

String TextArgument(const DISPPARAMS& params, UINT i) {
  const OleVariant v = Argument(params, i);
  return v.IsObject() ? String() : v.ToString();
}

// The document's window, by name as a script reaches it; null when it has none.
std::shared_ptr<DispatchObject> WindowOf(const ComPtr<IDispatch>& document) {
  const OleVariant window = DispatchObject(document).Get("parentWindow");
  return window.IsObject() ? std::dynamic_pointer_cast<DispatchObject>(window.Object()) : nullptr;
}

}  // namespace

class PageNotices::ExternalObject final : public IDispatch {
 public:
  explicit ExternalObject(PageNotices& owner) : owner_(&owner) {}
  void Detach() { owner_ = nullptr; }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDispatch) return E_NOINTERFACE;
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (!names || !ids || count == 0) return E_INVALIDARG;
    ids[0] = DISPID_UNKNOWN;
    for (UINT n = 1; n < count; ++n) ids[n] = DISPID_UNKNOWN;
    for (DISPID id = 0; id < DISPID(std::size(kNames)); ++id)
      if (lstrcmpiW(names[0], Widen(kNames[id]).c_str()) == 0) ids[0] = id + 1;
    return ids[0] == DISPID_UNKNOWN || count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO*, UINT*) override;

 private:
  ~ExternalObject() = default;
  ULONG refs_ = 1;
  PageNotices* owner_;
};

STDMETHODIMP PageNotices::ExternalObject::Invoke(DISPID id, REFIID, LCID, WORD flags,
                                                 DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                                                 UINT*) {
  if (id < 1 || id > DISPID(std::size(kNames))) return DISP_E_MEMBERNOTFOUND;
  if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
  if (!params) return E_INVALIDARG;
  if (result) VariantInit(result);
  // The page may navigate away (and the control drop us) from inside the host's handlers.
  const ComPtr<ExternalObject> self(this);
  OleVariant answer;
  try {
    const String key = TextArgument(*params, 0);
    if (!owner_) {
      answer = id == 1 ? OleVariant("denied") : OleVariant(0);
    } else if (id == 1) {
      answer = OleVariant(owner_->Permission(key));
    } else if (id == 2) {
      answer = OleVariant(owner_->Show(key, TextArgument(*params, 1), TextArgument(*params, 2),
                                       TextArgument(*params, 3)));
    } else {
      owner_->Close(key, int(Argument(*params, 1).AsInt().value_or(0)));
    }
  } catch (...) {
    ReportUncaught(std::current_exception());
  }
  if (result && !answer.IsEmpty()) ToVariant(answer, *result);
  return S_OK;
}

PageNotices::PageNotices(BrowserHost& host, TopDocument top)
    : host_(host),
      top_(std::move(top)),
      external_(ComPtr<ExternalObject>::Adopt(new ExternalObject(*this))) {}

PageNotices::~PageNotices() {
  external_->Detach();
}

IDispatch* PageNotices::External() const {
  return external_.Get();
}

ComPtr<IDispatch> PageNotices::Document() const {
  return top_.document ? top_.document() : ComPtr<IDispatch>();
}

ComPtr<IUnknown> PageNotices::CurrentIdentity() const {
  return Document().Query<IUnknown>(IID_IUnknown);
}

String PageNotices::CurrentOrigin() const {
  return OriginOf(top_.url ? top_.url() : String());
}

void PageNotices::ForgetDocument() {
  // What the previous page showed has no page to hear its click any more.
  const std::set<int> shown = std::exchange(live_, {});
  key_.clear();
  document_.Reset();
  for (const int id : shown) host_.NotificationWithdrawn(id);
}

void PageNotices::TopDocumentReached() {
  const ComPtr<IDispatch> document = Document();
  const ComPtr<IUnknown> identity = document.Query<IUnknown>(IID_IUnknown);
  if (!identity) return;
  if (identity.Get() != document_.Get()) {
    ForgetDocument();
    document_ = identity;
  }
  const String origin = CurrentOrigin();
  if (origin.empty() || !host_.NotificationsAllowed(origin, true)) {
    key_.clear();
    return;
  }
  if (key_.empty()) key_ = NewNoticeKey();
  if (key_.empty()) return;
  try {
    if (const auto window = WindowOf(document))
      window->Call("execScript", {NoticeScript(key_), "JavaScript"});
  } catch (const EOleError&) {
    // A document without a window or scripts (a picture, a text file) offers no API.
  }
}

std::optional<String> PageNotices::Granted(const String& key) {
  if (key_.empty() || key != key_ || CurrentIdentity().Get() != document_.Get())
    return std::nullopt;
  const String origin = CurrentOrigin();
  if (origin.empty() || !host_.NotificationsAllowed(origin, true)) return std::nullopt;
  return origin;
}

String PageNotices::Permission(const String& key) {
  return Granted(key) ? "granted" : "denied";
}

int PageNotices::Show(const String& key, const String& title, const String& body,
                      const String& tag) {
  const std::optional<String> origin = Granted(key);
  if (!origin) return 0;
  const int id = ++lastId_;
  live_.insert(id);
  host_.NotificationShown(PageNotice{id, *origin, true, title, body, tag});
  // Closed while it was being shown (refused, or no notification service): the page gets no
  // id, so its notification fails as one that could not be shown.
  return live_.count(id) ? id : 0;
}

void PageNotices::Close(const String& key, int id) {
  if (Granted(key) && live_.erase(id)) host_.NotificationWithdrawn(id);
}

void PageNotices::Clicked(int id) {
  if (live_.count(id)) CallPage(kNoticeClicked, id);
}

void PageNotices::Closed(int id) {
  if (live_.erase(id)) CallPage(kNoticeClosed, id);
}

void PageNotices::CallPage(int kind, int id) {
  const ComPtr<IDispatch> document = Document();
  if (!document || CurrentIdentity().Get() != document_.Get()) return;
  try {
    const std::shared_ptr<DispatchObject> window = WindowOf(document);
    if (!window) return;
    try {
      // The function catches its handlers' errors: a failure here is the call's own.
      window->Call(kNoticeDispatch, {kind, id});
    } catch (const EOleError&) {
      window->Call("execScript", {String("window.") + kNoticeDispatch + "(" + std::to_string(kind) +
                                      ", " + std::to_string(id) + ");",
                                  "JavaScript"});
    }
  } catch (const EOleError&) {
    // The page is gone or took its function away: nobody to tell.
  }
}

}  // namespace ui::win32
