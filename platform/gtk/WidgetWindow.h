#pragma once
// NativeWindow (or NativeBrowser) operations forwarded to a WidgetCore; the form-only,
// check-box and list-box operations do nothing unless a subclass takes them over.
#include "platform/gtk/CairoCanvas.h"
#include "platform/gtk/WidgetCore.h"

namespace ui::gtk {

// A canvas that measures text but whose drawing goes nowhere (controls without a surface).
std::unique_ptr<CanvasImpl> NullCanvas();

template <typename Interface>
class WidgetWindow : public Interface {
 public:
  WidgetWindow(NativeHost& host, WidgetCore* parent) : core_(host, parent) {}

  NativeHandle Handle() const override { return core_.Handle(); }
  void SetBounds(const TRect& r) override { core_.SetBounds(r); }
  TRect GetBounds() const override { return core_.Bounds(); }
  void SetVisible(bool visible) override { core_.SetVisible(visible); }
  void SetText(const String&) override {}
  String GetText() const override { return {}; }
  void SetEnabled(bool enabled) override { core_.SetEnabled(enabled); }
  void SetColor(Rgb) override {}
  void SetFont(const TFont& font) override { core_.SetFont(font); }
  void Invalidate() override { core_.Invalidate(); }
  void Update() override { core_.Update(); }
  std::unique_ptr<CanvasImpl> CreateCanvas() override { return NullCanvas(); }
  void SetFocus() override { core_.SetFocus(); }
  bool Focused() const override { return core_.Focused(); }
  void SetCapture(bool capture) override { core_.SetCapture(capture); }
  void BringToFront() override { core_.BringToFront(); }
  void DefaultHandler(TMessage& message) override { core_.DefaultHandler(message); }
  void SetColorKey(std::optional<Rgb>) override {}
  void Minimize() override {}
  void BeginSystemDrag(int hitTest) override { core_.BeginSystemDrag(hitTest); }
  void RunModal() override {}
  void EndModal() override {}
  void SetChecked(bool) override {}
  bool GetChecked() const override { return false; }
  void SetItems(const std::vector<String>&) override {}

  WidgetCore& Core() { return core_; }

 protected:
  WidgetCore core_;
};

}  // namespace ui::gtk
