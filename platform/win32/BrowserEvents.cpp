// Arguments arrive in reverse order (rgvarg[0] is the last). A handler's error cannot travel
// through the control's frames, so it is reported here and the event returns normally.
#include "platform/win32/BrowserEvents.h"

#include "platform/win32/MessagePump.h"
#include "platform/win32/VariantConvert.h"

namespace ui::win32 {

namespace {

// Event numbers of DWebBrowserEvents2.
constexpr DISPID kBeforeNavigate2 = 250;
constexpr DISPID kNavigateComplete2 = 252;
constexpr DISPID kDocumentComplete = 259;
constexpr DISPID kDownloadComplete = 104;
constexpr DISPID kTitleChange = 113;

}  // namespace

bool BrowserEvents::Connect(IUnknown* control) {
  ComPtr<IConnectionPointContainer> container;
  if (FAILED(control->QueryInterface(IID_IConnectionPointContainer,
                                     reinterpret_cast<void**>(container.Put()))) ||
      !container)
    return false;
  ComPtr<IConnectionPoint> point;
  if (FAILED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, point.Put())) || !point)
    return false;
  DWORD cookie = 0;
  if (FAILED(point->Advise(static_cast<IDispatch*>(this), &cookie))) return false;
  point_ = point;
  cookie_ = cookie;
  return true;
}

void BrowserEvents::Disconnect() {
  host_ = nullptr;
  if (point_) point_->Unadvise(cookie_);
  point_.Reset();
}

STDMETHODIMP BrowserEvents::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2) {
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) BrowserEvents::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

STDMETHODIMP BrowserEvents::GetTypeInfoCount(UINT* count) {
  if (count) *count = 0;
  return S_OK;
}

STDMETHODIMP BrowserEvents::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP BrowserEvents::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return E_NOTIMPL;
}

void BrowserEvents::BeforeNavigate2(DISPPARAMS& params) {
  VARIANT* a = params.rgvarg;
  const OleVariant pDisp = FromVariant(a[6]);
  // Handlers may rewrite these; only what changed is written back.
  OleVariant in[5] = {FromVariant(a[5]), FromVariant(a[4]), FromVariant(a[3]), FromVariant(a[2]),
                      FromVariant(a[1])};
  OleVariant out[5] = {in[0], in[1], in[2], in[3], in[4]};
  VARIANT& cancelArg = a[0];
  const bool byRefBool = cancelArg.vt == (VT_BYREF | VT_BOOL) && cancelArg.pboolVal;
  bool cancel = byRefBool && *cancelArg.pboolVal != VARIANT_FALSE;
  host_->BeforeNavigate2(pDisp, out[0], out[1], out[2], out[3], out[4], cancel);
  for (int i = 0; i < 5; ++i)
    if (!(out[i] == in[i])) WriteBack(out[i], a[5 - i]);
  if (byRefBool) *cancelArg.pboolVal = cancel ? VARIANT_TRUE : VARIANT_FALSE;
}

STDMETHODIMP BrowserEvents::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                   EXCEPINFO*, UINT*) {
  if (!host_ || !params) return S_OK;
  // The handler may drop this sink (tear the browser down); keep it alive until we return.
  ComPtr<BrowserEvents> self(this);
  const UINT n = params->cArgs;
  VARIANT* a = params->rgvarg;
  try {
    switch (id) {
      case kBeforeNavigate2:
        if (n >= 7) BeforeNavigate2(*params);
        break;
      case kNavigateComplete2:
        if (n >= 2) host_->NavigateComplete2(FromVariant(a[1]), FromVariant(a[0]));
        break;
      case kDocumentComplete:
        if (n >= 2) host_->DocumentComplete(FromVariant(a[1]), FromVariant(a[0]));
        break;
      case kDownloadComplete:
        host_->DownloadComplete();
        break;
      case kTitleChange:
        if (n >= 1) {
          const OleVariant text = FromVariant(a[0]);
          host_->TitleChange(text.IsString() ? text.ToString() : String());
        }
        break;
      default:
        break;
    }
  } catch (...) {
    ReportUncaught(std::current_exception());
  }
  return S_OK;
}

}  // namespace ui::win32
