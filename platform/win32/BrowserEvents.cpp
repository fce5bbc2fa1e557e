// Arguments arrive in reverse order (rgvarg[0] is the last). A handler's error cannot travel
// through the control's frames, so it is reported here and the event returns normally.
// BeforeNavigate2's URL, flags, frame, post data and headers are the control's [in] values:
// a handler rewrites only its own copies (the launcher hands its copy of the game address on),
// and only Cancel, the one [in, out] argument, goes back to the control.
// A handler may destroy the browser whose event it is; the control is kept alive until the
// event has returned into it.
// FileDownload is the platform's own business, not the library's: nothing a page offers is
// saved, so the control's download dialog is refused before it shows.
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
constexpr DISPID kFileDownload = 270;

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
  control_ = control;
  return true;
}

void BrowserEvents::Disconnect() {
  host_ = nullptr;
  if (point_) point_->Unadvise(cookie_);
  point_.Reset();
  control_ = nullptr;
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

void BrowserEvents::FileDownload(DISPPARAMS& params) {
  // (ActiveDocument, Cancel): a document the control shows in place is no download.
  VARIANT* a = params.rgvarg;
  const bool document = a[1].vt == VT_BOOL && a[1].boolVal != VARIANT_FALSE;
  if (!document && a[0].vt == (VT_BYREF | VT_BOOL) && a[0].pboolVal) *a[0].pboolVal = VARIANT_TRUE;
}

void BrowserEvents::BeforeNavigate2(DISPPARAMS& params) {
  VARIANT* a = params.rgvarg;
  const OleVariant pDisp = FromVariant(a[6]);
  OleVariant url = FromVariant(a[5]), flags = FromVariant(a[4]), frame = FromVariant(a[3]),
             postData = FromVariant(a[2]), headers = FromVariant(a[1]);
  VARIANT& cancelArg = a[0];
  const bool byRefBool = cancelArg.vt == (VT_BYREF | VT_BOOL) && cancelArg.pboolVal;
  bool cancel = byRefBool && *cancelArg.pboolVal != VARIANT_FALSE;
  host_->BeforeNavigate2(pDisp, url, flags, frame, postData, headers, cancel);
  if (byRefBool) *cancelArg.pboolVal = cancel ? VARIANT_TRUE : VARIANT_FALSE;
}

STDMETHODIMP BrowserEvents::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                   EXCEPINFO*, UINT*) {
  if (!host_ || !params) return S_OK;
  // The handler may tear the browser down: this sink and the control stay until we return.
  ComPtr<BrowserEvents> self(this);
  const ComPtr<IUnknown> control(control_);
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
      case kFileDownload:
        if (n >= 2) FileDownload(*params);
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
