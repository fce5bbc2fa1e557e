// Every call goes through GetIDsOfNames and Invoke with LOCALE_SYSTEM_DEFAULT; nothing is
// cached, because the page may replace the object behind a name between two calls. Failures
// become EOleError whose text carries the object's own description when it gave one, else
// the text of its error code.
// A window in the engine's newest document mode has no execScript any more; there the same
// JavaScript text goes to the window's eval, which runs it in the page's global scope just
// the same.
#include "platform/win32/DispatchObject.h"

#include <cstdlib>

#include "ui/Exception.h"

#include "platform/win32/HResultText.h"
#include "platform/win32/OleValues.h"
#include "platform/win32/VariantConvert.h"
#include "platform/win32/WideText.h"

namespace ui::win32 {

namespace {

// The argument list of one Invoke, in the reversed order IDispatch wants.
class Arguments {
 public:
  explicit Arguments(const std::vector<OleVariant>& args) : values_(args.size()) {
    for (std::size_t i = 0; i < args.size(); ++i) {
      VariantInit(&values_[args.size() - 1 - i]);
      ToVariant(args[i], values_[args.size() - 1 - i]);
    }
  }
  Arguments(const Arguments&) = delete;
  Arguments& operator=(const Arguments&) = delete;
  ~Arguments() {
    for (VARIANT& v : values_) VariantClear(&v);
  }
  VARIANT* Data() { return values_.empty() ? nullptr : values_.data(); }
  UINT Count() const { return UINT(values_.size()); }

 private:
  std::vector<VARIANT> values_;
};

String ExceptionText(EXCEPINFO& info) {
  if (info.pfnDeferredFillIn) info.pfnDeferredFillIn(&info);
  String text = info.bstrDescription ? Narrow(info.bstrDescription) : String();
  if (text.empty() && FAILED(info.scode)) text = HResultText(info.scode);
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrHelpFile);
  return text;
}

}  // namespace

bool DispatchObject::Knows(const String& name) const {
  std::wstring wide = Widen(name);
  LPOLESTR names[] = {wide.data()};
  DISPID id = DISPID_UNKNOWN;
  return dispatch_ &&
         SUCCEEDED(dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id));
}

DISPID DispatchObject::Resolve(const String& name) const {
  if (!dispatch_) throw EOleError("无法访问“" + name + "”：这里没有页面对象。");
  std::wstring wide = Widen(name);
  LPOLESTR names[] = {wide.data()};
  DISPID id = DISPID_UNKNOWN;
  const HRESULT hr = dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id);
  if (FAILED(hr)) throw EOleError("页面中找不到“" + name + "”：" + HResultText(hr));
  return id;
}

OleVariant DispatchObject::Invoke(const String& name, WORD flags,
                                  const std::vector<OleVariant>& args, bool propertyPut) {
  const DISPID id = Resolve(name);
  Arguments arguments(args);
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params{arguments.Data(), propertyPut ? &putId : nullptr, arguments.Count(),
                    propertyPut ? 1u : 0u};
  Variant result;
  EXCEPINFO info{};
  UINT argError = 0;
  HRESULT hr = dispatch_->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, flags, &params,
                                 propertyPut ? nullptr : result.Get(), &info, &argError);
  // An object assigned by reference to a property that knows only plain assignment.
  if (hr == DISP_E_MEMBERNOTFOUND && flags == DISPATCH_PROPERTYPUTREF)
    hr = dispatch_->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_PROPERTYPUT, &params,
                           nullptr, &info, &argError);
  if (FAILED(hr)) {
    String detail = hr == DISP_E_EXCEPTION ? ExceptionText(info) : String();
    if (detail.empty()) detail = HResultText(hr);
    throw EOleError("访问页面的“" + name + "”失败：" + detail);
  }
  return propertyPut ? OleVariant() : FromVariant(*result);
}

OleVariant DispatchObject::Get(const String& name) {
  return Invoke(name, DISPATCH_PROPERTYGET, {}, false);
}

void DispatchObject::Put(const String& name, const OleVariant& value) {
  Invoke(name, value.IsObject() ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT, {value}, true);
}

bool DispatchObject::TranslateAccelerator(const std::vector<OleVariant>& args,
                                          bool& translated) const {
  auto active = dispatch_.Query<IOleInPlaceActiveObject>(IID_IOleInPlaceActiveObject);
  if (!active) return false;
  auto arg = [&args](std::size_t i) -> std::int64_t {
    return i < args.size() ? std::strtoll(args[i].ToString().c_str(), nullptr, 10) : 0;
  };
  MSG msg{
      reinterpret_cast<HWND>(arg(0)),   UINT(arg(1)), WPARAM(arg(2)), LPARAM(arg(3)), DWORD(arg(4)),
      POINT{LONG(arg(5)), LONG(arg(6))}};
  translated = active->TranslateAccelerator(&msg) == S_OK;
  return true;
}

OleVariant DispatchObject::Call(const String& name, const std::vector<OleVariant>& args) {
  bool translated = false;
  if (lstrcmpiA(name.c_str(), "TranslateAccelerator") == 0 &&
      TranslateAccelerator(args, translated))
    return OleVariant(translated);
  if (lstrcmpiA(name.c_str(), "execScript") == 0 && !args.empty() &&
      (args.size() < 2 || lstrcmpiA(args[1].ToString().c_str(), "JavaScript") == 0) &&
      !Knows(name) && Knows("eval"))
    return Invoke("eval", DISPATCH_METHOD, {args[0]}, false);
  return Invoke(name, DISPATCH_METHOD, args, false);
}

bool DispatchObject::Supports(OleInterface which) const {
  const IID& iid =
      which == OleInterface::HtmlDocument ? IID_IHTMLDocument2 : IID_IOleInPlaceActiveObject;
  ComPtr<IUnknown> answer = dispatch_.Query<IUnknown>(iid);
  return bool(answer);
}

}  // namespace ui::win32
