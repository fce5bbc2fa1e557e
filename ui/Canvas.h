#pragma once
#include <memory>

#include "ui/Bitmap.h"
#include "ui/Font.h"

namespace ui {

// What a backend draws with (ui/platform/CanvasImpl.h).
class CanvasImpl;

enum class TBrushStyle { bsSolid, bsClear };

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
  const TBitmap* Bitmap = nullptr;  // a pattern brush when set; not owned
};

// Draws in a control's own coordinates: the origin and clip of the control are applied here,
// so controls paint at 0, 0 whatever surface they end up on.
class TCanvas {
 public:
  TCanvas(CanvasImpl& impl, TPoint origin, TRect clip);
  explicit TCanvas(std::unique_ptr<CanvasImpl> owned, TPoint origin, TRect clip);

  TBrush Brush;
  TFont Font;

  // With a pattern brush, the tile is drawn for the canvas's scale (PictureSize each).
  void FillRect(const TRect& r);
  // At the picture's size here (PictureSize), drawn for the canvas's scale.
  void Draw(int x, int y, const TBitmap& bitmap);
  void StretchDraw(const TRect& r, const TBitmap& bitmap);
  // A picture's size in this canvas's coordinates: its designed size * PixelsPerInch() / 96,
  // truncated.
  TSize PictureSize(const TBitmap& bitmap) const;
  // Pixels per coordinate unit that pictures are drawn with here (the surface's device scale,
  // or 1 where the pixels per inch already scale the coordinates), and the pixels per inch
  // that makes for (TBitmap::PictureFor).
  int PictureDensity() const;
  int PicturePixelsPerInch() const {
    return PictureDensity() > 1 ? 96 * PictureDensity() : pixelsPerInch_;
  }
  // Pixels already drawn for this canvas (PictureDensity() per unit), one to one at x, y.
  void DrawDevicePixels(int x, int y, const Pixels& pixels, bool blend);
  void TextOut(int x, int y, const String& text);
  TSize TextExtent(const String& text);
  // A canvas for a part of this one (a windowless child control).
  TCanvas Sub(const TRect& bounds) const;
  // The surface's pixels per inch in this canvas's coordinates: 96 draws the designed layout
  // as designed, 144 at one and a half times. Pictures are drawn for it (and for the device
  // scale of the surface beneath, CanvasImpl::DeviceScale).
  int PixelsPerInch() const { return pixelsPerInch_; }
  void SetPixelsPerInch(int ppi) { pixelsPerInch_ = ppi; }

 private:
  TRect ToDevice(const TRect& r) const { return r.Offset(origin_.X, origin_.Y); }
  std::shared_ptr<CanvasImpl> owned_;
  CanvasImpl* impl_;
  TPoint origin_;
  TRect clip_;  // device coordinates
  int pixelsPerInch_ = 96;
};

}  // namespace ui
