#pragma once
// NativeWindow (or NativeForm) operations forwarded to a WidgetCore. Text and colour are
// ignored unless a subclass takes them over (panels and the web view show neither; standard
// controls keep the theme's colours).
#include "platform/gtk/CairoCanvas.h"
#include "platform/gtk/WidgetCore.h"

namespace ui::gtk {

// A canvas that measures text but whose drawing goes nowhere (controls without a surface).
std::unique_ptr<CanvasImpl> NullCanvas();

template <typename Interface>
class WidgetWindow : public Interface {
 public:
  WidgetWindow(NativeHost& host, WidgetCore* parent, NativeKind kind)
      : Interface(kind, "GTK"), core_(host, parent) {}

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
  void BeginSystemDrag(WindowPart part) override { core_.BeginSystemDrag(part); }

  WidgetCore& Core() { return core_; }

 protected:
  WidgetCore core_;
};

}  // namespace ui::gtk
