#pragma once
// The DWebBrowserEvents2 sink: the control calls IDispatch::Invoke with the event's DISPID and
// its arguments, which are handed to the BrowserHost as its typed events (the top frame is the
// event whose pDisp is the control itself); BeforeNavigate2's verdict (BrowserHost::
// NavigationAsked) goes back to the control as Cancel. File downloads are refused here.
#include <functional>

#include "ui/platform/Platform.h"

#include "platform/win32/ComPtr.h"

namespace ui::win32 {

class BrowserEvents final : public IDispatch {
 public:
  // browser: the one whose events these are, whose own Navigate and Stop supersede a
  // navigation it asks about; null where the sink is tried on its own.
  explicit BrowserEvents(BrowserHost& host, NativeBrowser* browser = nullptr)
      : host_(&host), browser_(browser) {}
  // Advises the control's DWebBrowserEvents2 connection point; false when it has none.
  bool Connect(IUnknown* control);
  // Unadvises and stops forwarding; events already on their way are dropped.
  void Disconnect();
  // Runs when the control commits or completes its top document, after the host heard of it.
  void OnTopDocument(std::function<void()> fn) { onTopDocument_ = std::move(fn); }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                      UINT*) override;

 private:
  ~BrowserEvents() = default;
  void BeforeNavigate2(DISPPARAMS& params);
  // Whether an event's pDisp is the control itself rather than one of its frames.
  bool IsControl(const VARIANT& frame) const;
  // Refuses every file download: the control's dialog never shows.
  void FileDownload(DISPPARAMS& params);
  ULONG refs_ = 1;
  BrowserHost* host_;
  NativeBrowser* browser_;
  ComPtr<IConnectionPoint> point_;
  // Not owned: the browser holds it for as long as the sink is connected. identity_ is its
  // IUnknown, which every interface of it answers alike, for IsControl.
  IUnknown* control_ = nullptr;
  IUnknown* identity_ = nullptr;
  DWORD cookie_ = 0;
  std::function<void()> onTopDocument_;
};

}  // namespace ui::win32
