// The windowless controls: they paint on their windowed parent's surface.
#include "ui/Control.h"
#include "ui/platform/Platform.h"

namespace ui {

TCanvas MakeCanvas(CanvasImpl& impl, const TRect& clip) {
  return TCanvas(impl, {0, 0}, clip);
}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

TCanvas& TGraphicControl::Canvas() {
  if (!canvas_) throw Exception("Control '" + Name + "' is not being painted");
  return *canvas_;
}

void TGraphicControl::PaintOn(TCanvas canvas) {
  canvas_ = std::move(canvas);
  try {
    Paint();
  } catch (...) {
    canvas_.reset();
    throw;
  }
  canvas_.reset();
}

void TGraphicControl::DrawNow(const std::function<void(TCanvas&)>& draw) {
  if (canvas_) return draw(*canvas_);
  TWinControl* p = Parent();
  if (!p || !p->Native() || !Showing()) return;
  const TRect b = BoundsRect();
  TCanvas canvas(p->Native()->CreateCanvas(), {b.Left, b.Top}, b);
  canvas.SetPixelsPerInch(PixelsPerInch());
  draw(canvas);
}

void TGraphicControl::Invalidate() {
  if (Parent()) Parent()->Invalidate();
}
}  // namespace ui
