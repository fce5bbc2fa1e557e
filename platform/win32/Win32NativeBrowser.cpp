// Teardown runs in the reverse order of creation: events unadvised first (no handler may run
// on a half-destroyed host), then in-place deactivation, Close and SetClientSite(nullptr) so
// that the control drops its references to our site before the site window goes.
// Without an HTML engine (Wine without Gecko) the control still creates, activates and fires
// BeforeNavigate2; it just never completes a document, which is not an error here.
#include "platform/win32/Win32NativeBrowser.h"

#include "ui/Exception.h"
#include "ui/PageObjectSteps.h"

#include "platform/win32/BrowserCapture.h"
#include "platform/win32/Density.h"
#include "platform/win32/DispatchObject.h"
#include "platform/win32/HResultText.h"
#include "platform/win32/OleValues.h"
#include "platform/win32/VariantConvert.h"
#include "platform/win32/WideText.h"

namespace ui::win32 {

namespace {

void Check(HRESULT hr, const char* step) {
  if (FAILED(hr))
    throw Exception(String("网页浏览控件无法创建（") + step + "）：" + HResultText(hr));
}

// The control's navNoHistory: the new page takes the current one's place in the history.
constexpr LONG kNoHistory = 0x2;

OleVariant Wrap(IDispatch* adopted) {
  if (!adopted) return {};
  return OleVariant(std::shared_ptr<AutomationObject>(
      std::make_shared<DispatchObject>(ComPtr<IDispatch>::Adopt(adopted))));
}

NativeStyle BrowserStyle() {
  NativeStyle style;
  style.kind = NativeKind::Browser;
  return style;
}

}  // namespace

Win32NativeBrowser::Win32NativeBrowser(MessagePump& pump, NativeHost& host, BrowserHost& events,
                                       HWND parent)
    : pump_(pump),
      window_(std::make_unique<Win32NativeWindow>(pump, host, parent, BrowserStyle(), false)) {
  try {
    Create(events);
  } catch (...) {
    Teardown();
    throw;
  }
}

Win32NativeBrowser::~Win32NativeBrowser() {
  Teardown();
}

void Win32NativeBrowser::Create(BrowserHost& events) {
  Check(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                         reinterpret_cast<void**>(object_.Put())),
        "CoCreateInstance");
  site_ = ComPtr<OleContainer>::Adopt(
      new OleContainer(window_->Hwnd(), &pump_, [this](const RECT& r) { Place(r); }));
  notices_ = std::make_unique<PageNotices>(
      events,
      PageNotices::TopDocument{[this] { return LocationURL(); }, [this] { return TopDocument(); }});
  site_->SetExternal([this]() -> IDispatch* {
    return notices_ && notices_->Offered() ? notices_->External() : nullptr;
  });
  Check(object_->SetClientSite(static_cast<IOleClientSite*>(site_.Get())), "SetClientSite");
  browser_ = object_.Query<IWebBrowser2>(IID_IWebBrowser2);
  if (!browser_) Check(E_NOINTERFACE, "IWebBrowser2");
  events_ = ComPtr<BrowserEvents>::Adopt(new BrowserEvents(events, this));
  if (!events_->Connect(object_.Get())) Check(CONNECT_E_NOCONNECTION, "DWebBrowserEvents2");
  events_->OnTopDocument([this] { notices_->TopDocumentReached(); });
  RECT rc = ClientRect();
  Check(object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr,
                        static_cast<IOleClientSite*>(site_.Get()), 0, window_->Hwnd(), &rc),
        "DoVerb");
  window_->OnResized([this](int width, int height) { Place(RECT{0, 0, width, height}); });
  window_->OnSetFocus([this] { Activate(); });
  window_->OnDensityChanged([this](int ppi) { ZoomForDensity(ppi); });
  window_->ConnectHost();
}

void Win32NativeBrowser::Teardown() {
  if (window_) {
    window_->OnResized(nullptr);
    window_->OnSetFocus(nullptr);
    window_->OnDensityChanged(nullptr);
  }
  if (events_) {
    events_->Disconnect();
    events_.Reset();
  }
  notices_.reset();
  if (object_) {
    if (auto inPlace = object_.Query<IOleInPlaceObject>(IID_IOleInPlaceObject))
      inPlace->InPlaceDeactivate();
    object_->Close(OLECLOSE_NOSAVE);
    object_->SetClientSite(nullptr);
  }
  browser_.Reset();
  object_.Reset();
  if (site_) {
    site_->Detach();
    site_.Reset();
  }
  window_.reset();
}

RECT Win32NativeBrowser::ClientRect() const {
  RECT rc{};
  GetClientRect(window_->Hwnd(), &rc);
  return rc;
}

void Win32NativeBrowser::ZoomForDensity(int pixelsPerInch) {
  // The control scales its page for the system's density, fixed at start; on a monitor of
  // another density the optical zoom makes up the difference.
  if (!browser_) return;
  VARIANT percent;
  VariantInit(&percent);
  percent.vt = VT_I4;
  percent.lVal = MulDiv(zoomPercent_, pixelsPerInch, SystemPixelsPerInch());
  browser_->ExecWB(OLECMDID_OPTICAL_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, &percent, nullptr);
}

void Win32NativeBrowser::SetPageZoom(int percent) {
  // The control forgets its optical zoom with each new document: the window sends it again
  // after every navigation of the game page.
  zoomPercent_ = percent;
  if (window_) ZoomForDensity(WindowPixelsPerInch(window_->Hwnd()));
}

void Win32NativeBrowser::CapturePage(std::function<void(Pixels)> done) {
  done(window_ ? CaptureWindowPixels(window_->Hwnd()) : Pixels{});
}

void Win32NativeBrowser::Place(const RECT& r) {
  if (auto inPlace = object_.Query<IOleInPlaceObject>(IID_IOleInPlaceObject))
    inPlace->SetObjectRects(&r, &r);
}

void Win32NativeBrowser::Activate() {
  RECT rc = ClientRect();
  const HWND hwnd = window_->Hwnd();
  if (object_)
    object_->DoVerb(OLEIVERB_UIACTIVATE, nullptr, static_cast<IOleClientSite*>(site_.Get()), 0,
                    hwnd, &rc);
  const HWND focus = GetFocus();
  if (focus != hwnd && !IsChild(hwnd, focus)) ::SetFocus(hwnd);
}

void Win32NativeBrowser::Load(const NavigationRequest& request, HistoryEntry entry) {
  Bstr address(Widen(request.url));
  // What the request leaves empty the control gets as no value at all.
  Variant flags, frame, post, headers;
  const LONG flagBits = request.flags | (entry == HistoryEntry::ReplaceCurrent ? kNoHistory : 0);
  if (flagBits != 0) {
    V_VT(flags.Get()) = VT_I4;
    V_I4(flags.Get()) = flagBits;
  }
  if (!request.targetFrame.empty()) ToVariant(OleVariant(request.targetFrame), *frame.Get());
  if (!request.postData.empty()) ToVariant(OleVariant(request.postData), *post.Get());
  if (!request.headers.empty()) ToVariant(OleVariant(request.headers), *headers.Get());
  const HRESULT hr =
      browser_->Navigate(address.Get(), flags.Get(), frame.Get(), post.Get(), headers.Get());
  if (FAILED(hr)) throw Exception("无法打开“" + request.url + "”：" + HResultText(hr));
}

void Win32NativeBrowser::StopLoading() {
  browser_->Stop();
}

bool Win32NativeBrowser::Busy() {
  VARIANT_BOOL busy = VARIANT_FALSE;
  if (FAILED(browser_->get_Busy(&busy))) return false;
  return busy != VARIANT_FALSE;
}

void Win32NativeBrowser::SetControlVisible(bool visible) {
  browser_->put_Visible(visible ? VARIANT_TRUE : VARIANT_FALSE);
}

OleVariant Win32NativeBrowser::Document() {
  return Wrap(TopDocument().Detach());
}

ComPtr<IDispatch> Win32NativeBrowser::TopDocument() {
  IDispatch* document = nullptr;
  if (!browser_ || FAILED(browser_->get_Document(&document))) return {};
  return ComPtr<IDispatch>::Adopt(document);
}

OleVariant Win32NativeBrowser::Application() {
  IDispatch* application = nullptr;
  if (FAILED(browser_->get_Application(&application))) return {};
  return Wrap(application);
}

String Win32NativeBrowser::LocationURL() {
  Bstr url;
  if (FAILED(browser_->get_LocationURL(url.Put()))) return {};
  return Narrow(url.Str());
}

OleVariant Win32NativeBrowser::OleObject() {
  return Wrap(browser_.Query<IDispatch>(IID_IDispatch).Detach());
}

void Win32NativeBrowser::StylePage(const PageStyle& style, PageAnswerHandler done) {
  OleVariant document;
  try {
    document = OleObject().Get("document");
  } catch (const EOleError& e) {
    done(PageAnswer{e.Message(), std::nullopt});
    return;
  }
  done(StyleThroughObjects(document, style));
}

void Win32NativeBrowser::RunScript(const String& script, PageAnswerHandler done) {
  done(RunScriptThroughObjects(Document(), script));
}

bool Win32NativeBrowser::HasActiveObject() {
  const OleVariant application = Application();
  return application.IsObject() &&
         application.Object()->Supports(OleInterface::InPlaceActiveObject);
}

bool Win32NativeBrowser::TranslateAccel(const TMsg& msg) {
  const auto active = object_.Query<IOleInPlaceActiveObject>(IID_IOleInPlaceActiveObject);
  if (!active) return false;
  MSG m{static_cast<HWND>(msg.hwnd), msg.message, msg.wParam, msg.lParam, DWORD(msg.time),
        POINT{msg.ptX, msg.ptY}};
  return active->TranslateAccelerator(&m) == S_OK;
}

}  // namespace ui::win32
