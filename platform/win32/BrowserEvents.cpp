// Arguments arrive in reverse order (rgvarg[0] is the last). A handler's error cannot travel
// through the control's frames, so it is reported here and the event returns normally.
// BeforeNavigate2's URL, flags, frame, post data and headers are the control's [in] values:
// they are copied into the request, and only Cancel, the one [in, out] argument, goes back to
// the control: set for any verdict but Load.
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

String TextOf(const VARIANT& v) {
  const OleVariant value = FromVariant(v);
  return value.IsString() ? value.ToString() : String();
}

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
  ComPtr<IUnknown> identity;
  control->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(identity.Put()));
  identity_ = identity.Get();
  return true;
}

void BrowserEvents::Disconnect() {
  host_ = nullptr;
  browser_ = nullptr;
  onTopDocument_ = nullptr;
  if (point_) point_->Unadvise(cookie_);
  point_.Reset();
  control_ = nullptr;
  identity_ = nullptr;
}

bool BrowserEvents::IsControl(const VARIANT& frame) const {
  IDispatch* dispatch = nullptr;
  if (frame.vt == VT_DISPATCH) dispatch = frame.pdispVal;
  if (frame.vt == (VT_BYREF | VT_DISPATCH) && frame.ppdispVal) dispatch = *frame.ppdispVal;
  if (!dispatch || !identity_) return false;
  ComPtr<IUnknown> identity;
  dispatch->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(identity.Put()));
  return identity.Get() == identity_;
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
  NavigationRequest request{TextOf(a[5])};
  request.flags = std::int32_t(FromVariant(a[4]).AsInt().value_or(0));
  request.targetFrame = TextOf(a[3]);
  if (const OleVariant post = FromVariant(a[2]); post.Bytes()) request.postData = *post.Bytes();
  request.headers = TextOf(a[1]);
  VARIANT& cancelArg = a[0];
  const bool byRefBool = cancelArg.vt == (VT_BYREF | VT_BOOL) && cancelArg.pboolVal;
  // The control tells nothing of what started it; the placeholder never being reached again
  // is navNoHistory's business here (Win32NativeBrowser::Load).
  const NavigationVerdict verdict = host_->NavigationAsked(
      browser_, PageNavigation{std::move(request), IsControl(a[6]), NavigationKind::Other});
  if (byRefBool)
    *cancelArg.pboolVal = verdict == NavigationVerdict::Load ? VARIANT_FALSE : VARIANT_TRUE;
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
      case kDocumentComplete: {
        if (n < 2) break;
        const bool top = IsControl(a[1]);
        if (id == kNavigateComplete2)
          host_->NavigationCommitted(TextOf(a[0]), top);
        else
          host_->NavigationFinished(TextOf(a[0]), top);
        // After the host, which may grant the origin it just committed (or tear us down).
        if (const std::function<void()> placed = onTopDocument_; top && placed) placed();
        break;
      }
      case kDownloadComplete:
        host_->DownloadComplete();
        break;
      case kFileDownload:
        if (n >= 2) FileDownload(*params);
        break;
      case kTitleChange:
        if (n >= 1) host_->TitleChanged(TextOf(a[0]));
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
