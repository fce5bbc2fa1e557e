// Everything the control may ask its container for beyond placement is declined or answered
// with "nothing to do": the control runs without menus, toolbars or status text, and with its
// 3-D border (the layout clips it); its pages' window.external is the control's own unless an
// object is offered for them.
// The control's own context menu offers back, refresh, view source and opening links in new
// windows, ways out of the client; it is shown only on a text field (cut, copy, paste). The
// page still receives the right button and its own contextmenu event first, on mouse, the
// Apps key and Shift+F10 alike, since all of them end in ShowContextMenu.
// A script error in the operator's or the game's page is the page's business: the host
// answers the control's "show script error" command itself, so no dialog interrupts the user
// and the page's scripts keep running. The control is not made silent as a whole: that would
// also suppress the dialogs a page asks for on purpose.
#include "platform/win32/OleContainer.h"

namespace ui::win32 {

namespace {

// The document host's command group (the import library does not carry it).
constexpr GUID kDocHostCommandGroup{
    0xf38bc242, 0xb950, 0x11d1, {0x89, 0x18, 0x00, 0xc0, 0x4f, 0xc2, 0xc8, 0x36}};

}  // namespace

OleContainer::OleContainer(HWND site, MessagePump* pump, std::function<void(const RECT&)> onPosRect)
    : site_(site), pump_(pump), onPosRect_(std::move(onPosRect)) {
  if (pump_) pump_->AddSite(site_, this);
}

OleContainer::~OleContainer() {
  Detach();
}

void OleContainer::Detach() {
  if (pump_) pump_->RemoveSite(this);
  pump_ = nullptr;
  site_ = nullptr;
  onPosRect_ = nullptr;
  active_.Reset();
  external_ = nullptr;
}

bool OleContainer::TranslateKey(MSG& msg) {
  // The object may give up being active (and its last reference) while it translates.
  const ComPtr<IOleInPlaceActiveObject> active = active_;
  return active && active->TranslateAccelerator(&msg) == S_OK;
}

void OleContainer::FrameActivated(bool active) {
  if (const ComPtr<IOleInPlaceActiveObject> object = active_)
    object->OnFrameWindowActivate(active ? TRUE : FALSE);
}

STDMETHODIMP OleContainer::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid == IID_IUnknown || iid == IID_IOleClientSite)
    *out = static_cast<IOleClientSite*>(this);
  else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite)
    *out = static_cast<IOleInPlaceSite*>(this);
  else if (iid == IID_IDocHostUIHandler)
    *out = static_cast<IDocHostUIHandler*>(this);
  else if (iid == IID_IOleCommandTarget)
    *out = static_cast<IOleCommandTarget*>(this);
  else
    return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) OleContainer::AddRef() {
  return ++refs_;
}

STDMETHODIMP_(ULONG) OleContainer::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// IOleClientSite
STDMETHODIMP OleContainer::SaveObject() {
  return E_NOTIMPL;
}
STDMETHODIMP OleContainer::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  if (moniker) *moniker = nullptr;
  return E_NOTIMPL;
}
STDMETHODIMP OleContainer::GetContainer(IOleContainer** container) {
  if (container) *container = nullptr;
  return E_NOINTERFACE;
}
STDMETHODIMP OleContainer::ShowObject() {
  return S_OK;
}
STDMETHODIMP OleContainer::OnShowWindow(BOOL) {
  return S_OK;
}
STDMETHODIMP OleContainer::RequestNewObjectLayout() {
  return E_NOTIMPL;
}

// IOleWindow
STDMETHODIMP OleContainer::GetWindow(HWND* hwnd) {
  if (!hwnd) return E_POINTER;
  *hwnd = site_;
  return site_ ? S_OK : E_FAIL;
}
STDMETHODIMP OleContainer::ContextSensitiveHelp(BOOL) {
  return E_NOTIMPL;
}

// IOleInPlaceSite
STDMETHODIMP OleContainer::CanInPlaceActivate() {
  return site_ ? S_OK : S_FALSE;
}
STDMETHODIMP OleContainer::OnInPlaceActivate() {
  return S_OK;
}
STDMETHODIMP OleContainer::OnUIActivate() {
  return S_OK;
}

STDMETHODIMP OleContainer::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc,
                                            LPRECT pos, LPRECT clip, LPOLEINPLACEFRAMEINFO info) {
  if (!frame || !doc || !pos || !clip || !info) return E_POINTER;
  *frame = &frame_;
  frame_.AddRef();
  *doc = nullptr;
  RECT client{};
  if (site_) GetClientRect(site_, &client);
  *pos = client;
  *clip = client;
  info->fMDIApp = FALSE;
  info->hwndFrame = site_ ? GetAncestor(site_, GA_ROOT) : nullptr;
  info->haccel = nullptr;
  info->cAccelEntries = 0;
  return S_OK;
}

STDMETHODIMP OleContainer::Scroll(SIZE) {
  return E_NOTIMPL;
}
STDMETHODIMP OleContainer::OnUIDeactivate(BOOL) {
  return S_OK;
}
STDMETHODIMP OleContainer::OnInPlaceDeactivate() {
  return S_OK;
}
STDMETHODIMP OleContainer::DiscardUndoState() {
  return E_NOTIMPL;
}
STDMETHODIMP OleContainer::DeactivateAndUndo() {
  return E_NOTIMPL;
}

STDMETHODIMP OleContainer::OnPosRectChange(LPCRECT pos) {
  if (pos && onPosRect_) onPosRect_(*pos);
  return S_OK;
}

// The frame
STDMETHODIMP OleContainer::Frame::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid != IID_IUnknown && iid != IID_IOleWindow && iid != IID_IOleInPlaceUIWindow &&
      iid != IID_IOleInPlaceFrame)
    return E_NOINTERFACE;
  *out = static_cast<IOleInPlaceFrame*>(this);
  AddRef();
  return S_OK;
}
STDMETHODIMP OleContainer::Frame::GetWindow(HWND* hwnd) {
  if (!hwnd) return E_POINTER;
  *hwnd = owner_.site_ ? GetAncestor(owner_.site_, GA_ROOT) : nullptr;
  return *hwnd ? S_OK : E_FAIL;
}
STDMETHODIMP OleContainer::Frame::SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) {
  owner_.active_ = ComPtr<IOleInPlaceActiveObject>(owner_.site_ ? object : nullptr);
  return S_OK;
}

// IDocHostUIHandler
STDMETHODIMP OleContainer::EnableModeless(BOOL) {
  return S_OK;
}
STDMETHODIMP OleContainer::ShowContextMenu(DWORD kind, POINT*, IUnknown*, IDispatch*) {
  return kind == CONTEXT_MENU_CONTROL ? S_FALSE : S_OK;  // S_OK: handled, no menu
}
STDMETHODIMP OleContainer::GetHostInfo(DOCHOSTUIINFO* info) {
  if (!info) return E_POINTER;
  // The page lays out in 96-per-inch CSS pixels and is drawn at the process's density (the
  // client is density aware): sharp text and pictures at any scale.
  info->dwFlags = DOCHOSTUIFLAG_DPI_AWARE;
  info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
  return S_OK;
}
STDMETHODIMP OleContainer::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*,
                                  IOleInPlaceFrame*, IOleInPlaceUIWindow*) {
  return S_OK;  // no menus or toolbars of ours to merge
}
STDMETHODIMP OleContainer::HideUI() {
  return S_OK;
}
STDMETHODIMP OleContainer::UpdateUI() {
  return S_OK;
}
STDMETHODIMP OleContainer::OnDocWindowActivate(BOOL) {
  return S_OK;
}
STDMETHODIMP OleContainer::OnFrameWindowActivate(BOOL) {
  return S_OK;
}
STDMETHODIMP OleContainer::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) {
  return S_OK;
}
STDMETHODIMP OleContainer::TranslateAccelerator(LPMSG, const GUID*, DWORD) {
  return S_FALSE;
}
STDMETHODIMP OleContainer::GetOptionKeyPath(LPOLESTR* key, DWORD) {
  if (key) *key = nullptr;
  return S_FALSE;
}
STDMETHODIMP OleContainer::GetDropTarget(IDropTarget*, IDropTarget** target) {
  if (target) *target = nullptr;
  return E_NOTIMPL;
}
STDMETHODIMP OleContainer::GetExternal(IDispatch** external) {
  if (!external) return E_POINTER;
  *external = ComPtr<IDispatch>(external_ ? external_() : nullptr).Detach();
  return *external ? S_OK : S_FALSE;
}
STDMETHODIMP OleContainer::TranslateUrl(DWORD, LPWSTR, LPWSTR* out) {
  if (out) *out = nullptr;
  return S_FALSE;
}
STDMETHODIMP OleContainer::FilterDataObject(IDataObject*, IDataObject** out) {
  if (out) *out = nullptr;
  return S_FALSE;
}

// IOleCommandTarget
STDMETHODIMP OleContainer::QueryStatus(const GUID* group, ULONG count, OLECMD* commands,
                                       OLECMDTEXT*) {
  if (!commands) return E_POINTER;
  if (!group || *group != kDocHostCommandGroup) return OLECMDERR_E_UNKNOWNGROUP;
  for (ULONG i = 0; i < count; ++i)
    commands[i].cmdf =
        commands[i].cmdID == OLECMDID_SHOWSCRIPTERROR ? OLECMDF_SUPPORTED | OLECMDF_ENABLED : 0;
  return S_OK;
}

STDMETHODIMP OleContainer::Exec(const GUID* group, DWORD id, DWORD, VARIANT*, VARIANT* out) {
  if (!group || *group != kDocHostCommandGroup) return OLECMDERR_E_UNKNOWNGROUP;
  if (id != OLECMDID_SHOWSCRIPTERROR) return OLECMDERR_E_NOTSUPPORTED;
  // Handled, and true: go on running the page's scripts.
  if (out) {
    VariantClear(out);
    out->vt = VT_BOOL;
    out->boolVal = VARIANT_TRUE;
  }
  return S_OK;
}

}  // namespace ui::win32
