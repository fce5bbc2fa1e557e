/*
 * Turns drawing calls in a control's coordinates into calls on a backend surface: it adds the
 * origin, applies the clip and chooses how dense a picture to hand over. At 96 pixels per inch the
 * surface's device scale sets that density; at other values the coordinates are already scaled and
 * the density is 1. Canvases made by Sub draw on the same surface, so the drawing methods set
 * their own clip again before they draw.
 */
#include "ui/Canvas.h"
#include "ui/platform/CanvasImpl.h"

#include <algorithm>
#include <cstdint>

namespace ui {

// The density goes unused, since dst alone settles the size the whole source is mapped onto.
void CanvasImpl::DrawDensePixels(const Pixels& src, int, const TRect& dst, bool blend) {
  DrawPixels(src, {0, 0, src.width, src.height}, dst, blend);
}

// Thins the tile to one pixel per unit by taking the top left pixel of each density by density
// block. At density 2 a 16 x 16 tile becomes 8 x 8, and its pixel (3, 1) comes from (6, 2).
void CanvasImpl::FillDensePattern(const TRect& r, const Pixels& tile, int density, TPoint origin) {
  if (density <= 1) return FillPattern(r, tile, origin);
  Pixels plain;
  plain.width = tile.width / density;
  plain.height = tile.height / density;
  plain.argb.reserve(std::size_t(plain.width) * std::size_t(plain.height));
  for (int y = 0; y < plain.height; ++y)
    for (int x = 0; x < plain.width; ++x) plain.argb.push_back(tile.At(x * density, y * density));
  FillPattern(r, plain, origin);
}

namespace {

// Where the surface doubles (or more) what it shows, pictures are drawn that much denser at
// the designed size; otherwise for the canvas's own pixels per inch.
int DensityOf(const CanvasImpl& impl, int pixelsPerInch) {
  // The lower bound of 1 matters because DrawDevicePixels divides by the density.
  return pixelsPerInch == 96 ? std::max(1, impl.DeviceScale()) : 1;
}

}  // namespace

TCanvas::TCanvas(CanvasImpl& impl, TPoint origin, TRect clip)
    : impl_(&impl), origin_(origin), clip_(clip) {}

// owned_ is declared before impl_ and so is initialised first; impl_ must read the member, as the
// parameter has been moved from by then. Copies of the canvas share the ownership, which keeps the
// surface alive for them.
TCanvas::TCanvas(std::unique_ptr<CanvasImpl> owned, TPoint origin, TRect clip)
    : owned_(std::move(owned)), impl_(owned_.get()), origin_(origin), clip_(clip) {}

void TCanvas::FillRect(const TRect& r) {
  const TRect d = ToDevice(r).Intersect(clip_);
  if (d.IsEmpty()) return;
  impl_->SetClip(clip_);
  // A pattern wins over Style. An empty bitmap falls back to the solid colour, and bsClear without
  // a pattern fills nothing.
  if (Brush.Bitmap && !Brush.Bitmap->Empty()) {
    const int density = PictureDensity();
    if (density > 1)
      impl_->FillDensePattern(d, Brush.Bitmap->PictureFor(96 * density), density, origin_);
    else
      impl_->FillPattern(d, Brush.Bitmap->PictureFor(pixelsPerInch_), origin_);
  } else if (Brush.Style == TBrushStyle::bsSolid)
    impl_->FillRect(d, ColorToRgb(Brush.Color));
}

TSize TCanvas::PictureSize(const TBitmap& bitmap) const {
  return {int(std::int64_t(bitmap.Width()) * pixelsPerInch_ / 96),
          int(std::int64_t(bitmap.Height()) * pixelsPerInch_ / 96)};
}

int TCanvas::PictureDensity() const {
  return DensityOf(*impl_, pixelsPerInch_);
}

void TCanvas::DrawDevicePixels(int x, int y, const Pixels& pixels, bool blend) {
  if (pixels.Empty()) return;
  impl_->SetClip(clip_);
  const int density = PictureDensity();
  // The pixels are already dense, so their size is divided back into units: 64 x 32 pixels at
  // density 2 cover 32 x 16.
  const TRect dst = ToDevice(Bounds(x, y, pixels.width / density, pixels.height / density));
  if (dst.IsEmpty()) return;
  if (density > 1)
    impl_->DrawDensePixels(pixels, density, dst, blend);
  else
    impl_->DrawPixels(pixels, {0, 0, pixels.width, pixels.height}, dst, blend);
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  const TSize size = PictureSize(bitmap);
  StretchDraw(Bounds(x, y, size.cx, size.cy), bitmap);
}

void TCanvas::StretchDraw(const TRect& r, const TBitmap& bitmap) {
  if (bitmap.Empty() || r.IsEmpty()) return;
  impl_->SetClip(clip_);
  const int density = PictureDensity();
  if (density > 1) {
    impl_->DrawDensePixels(bitmap.PictureFor(96 * density), density, ToDevice(r),
                           bitmap.HasAlpha());
    return;
  }
  const Pixels& picture = bitmap.PictureFor(pixelsPerInch_);
  impl_->DrawPixels(picture, {0, 0, picture.width, picture.height}, ToDevice(r), bitmap.HasAlpha());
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
  // The copy keeps the surface and the pixels per inch, while brush and font go back to their
  // defaults. With this origin at (10, 20), bounds starting at (5, 5) put the new origin at (15,
  // 25). The clip is intersected, so a child cannot draw outside its parent's clip.
  TCanvas c = *this;
  c.origin_ = {origin_.X + bounds.Left, origin_.Y + bounds.Top};
  c.clip_ = ToDevice(bounds).Intersect(clip_);
  c.Brush = TBrush{};
  c.Font = TFont{};
  return c;
}

}  // namespace ui
