#pragma once
// The WebBrowser control, in place in a child window of our own class. The window is the
// NativeWindow part (its handle is the browser's handle: the control's windows are its
// descendants); the control is kept the size of the window's client area.
#include "ui/platform/Platform.h"

#include "platform/win32/BrowserEvents.h"
#include "platform/win32/OleContainer.h"
#include "platform/win32/Win32NativeWindow.h"

namespace ui::win32 {

class Win32NativeBrowser : public NativeBrowser {
 public:
  // Raises ui::Exception naming the step and the system's reason when the control cannot be
  // created or activated.
  Win32NativeBrowser(MessagePump& pump, NativeHost& host, BrowserHost& events, HWND parent);
  ~Win32NativeBrowser() override;

  // NativeWindow, mostly the host window's.
  NativeHandle Handle() const override { return window_->Handle(); }
  void SetBounds(const TRect& r) override { window_->SetBounds(r); }
  TRect GetBounds() const override { return window_->GetBounds(); }
  void SetVisible(bool visible) override { window_->SetVisible(visible); }
  void SetText(const String& text) override { window_->SetText(text); }
  String GetText() const override { return window_->GetText(); }
  void SetEnabled(bool enabled) override { window_->SetEnabled(enabled); }
  void SetColor(Rgb color) override { window_->SetColor(color); }
  void SetFont(const TFont& font) override { window_->SetFont(font); }
  void Invalidate() override { window_->Invalidate(); }
  void Update() override { window_->Update(); }
  std::unique_ptr<CanvasImpl> CreateCanvas() override { return window_->CreateCanvas(); }
  void SetFocus() override;
  bool Focused() const override;
  void SetCapture(bool capture) override { window_->SetCapture(capture); }
  void BringToFront() override { window_->BringToFront(); }
  void DefaultHandler(TMessage& message) override { window_->DefaultHandler(message); }
  void SetColorKey(std::optional<Rgb> key) override { window_->SetColorKey(key); }
  void Minimize() override { window_->Minimize(); }
  void BeginSystemDrag(int hitTest) override { window_->BeginSystemDrag(hitTest); }
  void RunModal() override { window_->RunModal(); }
  void EndModal() override { window_->EndModal(); }
  void SetChecked(bool checked) override { window_->SetChecked(checked); }
  bool GetChecked() const override { return window_->GetChecked(); }
  void SetItems(const std::vector<String>& items) override { window_->SetItems(items); }

  // NativeBrowser
  void Navigate(const String& url) override;
  void Navigate(const String& url, const OleVariant& flags, const OleVariant& targetFrameName,
                const OleVariant& postData, const OleVariant& headers) override;
  void Stop() override;
  bool Busy() override;
  void SetControlVisible(bool visible) override;
  OleVariant Document() override;
  OleVariant Application() override;
  String LocationURL() override;
  OleVariant OleObject() override;

 private:
  void Create(BrowserHost& events);
  void Teardown();
  void Place(const RECT& r);
  RECT ClientRect() const;

  std::unique_ptr<Win32NativeWindow> window_;
  ComPtr<OleContainer> site_;
  ComPtr<IOleObject> object_;
  ComPtr<IWebBrowser2> browser_;
  ComPtr<BrowserEvents> events_;
};

}  // namespace ui::win32
