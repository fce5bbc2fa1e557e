#pragma once
// What a backend draws with. Coordinates are device pixels of the surface the canvas was
// made for (a window's client area or a bitmap); colours are resolved 0x00RRGGBB.
#include "ui/Font.h"
#include "ui/graphics/Pixels.h"

namespace ui {

class CanvasImpl {
 public:
  virtual ~CanvasImpl() = default;
  // Limits every later operation to r (already intersected by the caller).
  virtual void SetClip(const TRect& r) = 0;
  virtual void FillRect(const TRect& r, Rgb color) = 0;
  // Copies src (its srcRect part) scaled to dst; with blend, src's alpha is applied,
  // otherwise its pixels are copied opaque.
  virtual void DrawPixels(const Pixels& src, const TRect& srcRect, const TRect& dst,
                          bool blend) = 0;
  // Fills r with copies of tile laid from origin (a pattern brush).
  virtual void FillPattern(const TRect& r, const Pixels& tile, TPoint origin) = 0;
  // Draws text with its top-left at x, y; with opaque, the text's box is filled with bk first.
  virtual void TextOut(int x, int y, const String& text, const TFont& font, Rgb color, bool opaque,
                       Rgb bk) = 0;
  virtual TSize TextExtent(const String& text, const TFont& font) = 0;
  // Device pixels per coordinate unit: 2 where the window system doubles everything it shows
  // (a GTK window at scale 2), so that a picture drawn for that many pixels comes out sharp.
  virtual int DeviceScale() const { return 1; }
  // Like DrawPixels with all of src, for a picture drawn with density pixels per unit of its
  // size in these coordinates (the size is its pixels / density): on a surface whose
  // DeviceScale() is density its pixels land one to one on device pixels where dst is that
  // size, and a device pixel takes its colour from the picture's pixels for the coordinate
  // unit it is in, picked as DrawPixels picks a unit of a picture of the plain size.
  virtual void DrawDensePixels(const Pixels& src, int density, const TRect& dst, bool blend);
  // FillPattern with a tile drawn with density pixels per unit.
  virtual void FillDensePattern(const TRect& r, const Pixels& tile, int density, TPoint origin);
};

}  // namespace ui
