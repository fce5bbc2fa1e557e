#include "ui/ControlCanvas.h"
#include "ui/platform/Platform.h"

namespace ui {

namespace {
class NoSurface : public CanvasImpl {
 public:
  void SetClip(const TRect&) override {}
  void FillRect(const TRect&, Rgb) override {}
  void DrawPixels(const Pixels&, const TRect&, const TRect&, bool) override {}
  void FillPattern(const TRect&, const Pixels&, TPoint) override {}
  void TextOut(int, int, const String&, const TFont&, Rgb, bool, Rgb) override {}
  TSize TextExtent(const String&, const TFont&) override { return {}; }
};

TCanvas CanvasOf(TWinControl& control) {
  // During a paint the canvas is given the paint's dirty rectangle, not the whole client area.
  if (const auto& paint = control.PaintInProgress())
    return TCanvas(*paint->impl, {0, 0}, paint->dirty);
  if (control.Native())
    return TCanvas(control.Native()->CreateCanvas(), {0, 0}, control.ClientRect());
  return TCanvas(std::make_unique<NoSurface>(), {0, 0}, {});
}
}  // namespace

TControlCanvas::TControlCanvas(TWinControl& control) : TCanvas(CanvasOf(control)) {
  SetPixelsPerInch(control.PixelsPerInch());
}

}  // namespace ui
