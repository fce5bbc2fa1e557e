#include "ui/graphics/PixelCanvas.h"

#include <algorithm>

namespace ui {

PixelCanvas::PixelCanvas(Pixels& target) : target_(target), clip_(Full()) {}

void PixelCanvas::Put(int x, int y, std::uint32_t argb, bool blend) {
  if (!clip_.Contains({x, y})) return;
  std::uint32_t& d = target_.argb[std::size_t(y) * target_.width + x];
  const std::uint32_t a = argb >> 24;
  if (!blend || a == 255) {
    d = argb | 0xFF000000u;
    return;
  }
  if (a == 0) return;
  auto mix = [&](int shift) {
    const std::uint32_t s = (argb >> shift) & 0xFF, t = (d >> shift) & 0xFF;
    return ((s * a + t * (255 - a) + 127) / 255) << shift;
  };
  d = 0xFF000000u | mix(16) | mix(8) | mix(0);
}

void PixelCanvas::FillRect(const TRect& r, Rgb color) {
  const TRect c = r.Intersect(clip_);
  for (int y = c.Top; y < c.Bottom; ++y)
    for (int x = c.Left; x < c.Right; ++x) Put(x, y, 0xFF000000u | color, false);
}

void PixelCanvas::DrawPixels(const Pixels& src, const TRect& srcRect, const TRect& dst,
                             bool blend) {
  if (src.Empty() || srcRect.IsEmpty() || dst.IsEmpty()) return;
  const TRect c = dst.Intersect(clip_);
  for (int y = c.Top; y < c.Bottom; ++y) {
    // Nearest sample, as a plain stretch would do.
    const int sy = srcRect.Top + int((long long)(y - dst.Top) * srcRect.Height() / dst.Height());
    if (sy < 0 || sy >= src.height) continue;
    for (int x = c.Left; x < c.Right; ++x) {
      const int sx = srcRect.Left + int((long long)(x - dst.Left) * srcRect.Width() / dst.Width());
      if (sx < 0 || sx >= src.width) continue;
      Put(x, y, src.At(sx, sy), blend);
    }
  }
}

void PixelCanvas::FillPattern(const TRect& r, const Pixels& tile, TPoint origin) {
  if (tile.Empty()) return;
  const TRect c = r.Intersect(clip_);
  for (int y = c.Top; y < c.Bottom; ++y) {
    const int ty = ((y - origin.Y) % tile.height + tile.height) % tile.height;
    for (int x = c.Left; x < c.Right; ++x) {
      const int tx = ((x - origin.X) % tile.width + tile.width) % tile.width;
      Put(x, y, tile.At(tx, ty), false);
    }
  }
}

void PixelCanvas::TextOut(int x, int y, const String& text, const TFont& font, Rgb, bool opaque,
                          Rgb bk) {
  if (opaque) {
    const TSize s = TextExtent(text, font);
    FillRect(Bounds(x, y, s.cx, s.cy), bk);
  }
}

TSize PixelCanvas::TextExtent(const String& text, const TFont& font) {
  const int h = font.Height < 0 ? -font.Height : std::max(font.Height, 1);
  int chars = 0;
  for (unsigned char ch : text) chars += (ch & 0xC0) != 0x80;  // code points
  return {chars * (h * 6 / 10), h + h / 4};
}

}  // namespace ui
