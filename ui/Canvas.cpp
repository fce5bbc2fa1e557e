/*
 * Turns drawing calls in a control's coordinates into CanvasImpl calls in device coordinates. The
 * drawing methods set the clip each time, because canvases made by Sub share one surface with
 * different clips.
 */
#include "ui/Canvas.h"

namespace ui {

TCanvas::TCanvas(CanvasImpl& impl, TPoint origin, TRect clip)
    : impl_(&impl), origin_(origin), clip_(clip) {}

TCanvas::TCanvas(std::unique_ptr<CanvasImpl> owned, TPoint origin, TRect clip)
    : owned_(std::move(owned)), impl_(owned_.get()), origin_(origin), clip_(clip) {}

void TCanvas::FillRect(const TRect& r) {
  const TRect d = ToDevice(r).Intersect(clip_);
  if (d.IsEmpty()) return;
  impl_->SetClip(clip_);
  // A non-empty pattern wins over the style, so it fills even under bsClear.
  if (Brush.Bitmap && !Brush.Bitmap->Empty())
    impl_->FillPattern(d, Brush.Bitmap->Data(), origin_);
  else if (Brush.Style == TBrushStyle::bsSolid)
    impl_->FillRect(d, ColorToRgb(Brush.Color));
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  StretchDraw(Bounds(x, y, bitmap.Width(), bitmap.Height()), bitmap);
}

void TCanvas::StretchDraw(const TRect& r, const TBitmap& bitmap) {
  if (bitmap.Empty() || r.IsEmpty()) return;
  impl_->SetClip(clip_);
  impl_->DrawPixels(bitmap.Data(), {0, 0, bitmap.Width(), bitmap.Height()}, ToDevice(r),
                    bitmap.HasAlpha());
}

void TCanvas::TextOut(int x, int y, const String& text) {
  impl_->SetClip(clip_);
  const bool opaque = Brush.Style == TBrushStyle::bsSolid;
  impl_->TextOut(x + origin_.X, y + origin_.Y, text, Font, ColorToRgb(Font.Color), opaque,
                 ColorToRgb(Brush.Color));
}

TSize TCanvas::TextExtent(const String& text) {
  return impl_->TextExtent(text, Font);
}

TCanvas TCanvas::Sub(const TRect& bounds) const {
  // The copy shares owned_, so the surface lives as long as either canvas. With origin 10, 10,
  // bounds starting at 5, 5 put the new origin at 15, 15.
  TCanvas c = *this;
  c.origin_ = {origin_.X + bounds.Left, origin_.Y + bounds.Top};
  c.clip_ = ToDevice(bounds).Intersect(clip_);
  c.Brush = TBrush{};
  c.Font = TFont{};
  return c;
}

}  // namespace ui
