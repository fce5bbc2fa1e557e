#pragma once
// A software canvas over an in-memory picture. Text is measured roughly and not drawn:
// it serves tests and shape computation, where glyphs do not matter.
#include "ui/platform/CanvasImpl.h"

namespace ui {

class PixelCanvas : public CanvasImpl {
 public:
  explicit PixelCanvas(Pixels& target);
  void SetClip(const TRect& r) override { clip_ = r.Intersect(Full()); }
  void FillRect(const TRect& r, Rgb color) override;
  void DrawPixels(const Pixels& src, const TRect& srcRect, const TRect& dst, bool blend) override;
  void FillPattern(const TRect& r, const Pixels& tile, TPoint origin) override;
  void TextOut(int x, int y, const String& text, const TFont& font, Rgb color, bool opaque,
               Rgb bk) override;
  TSize TextExtent(const String& text, const TFont& font) override;

 private:
  TRect Full() const { return {0, 0, target_.width, target_.height}; }
  void Put(int x, int y, std::uint32_t argb, bool blend);
  Pixels& target_;
  TRect clip_;
};

}  // namespace ui
