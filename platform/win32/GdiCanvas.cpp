#include "platform/win32/GdiCanvas.h"

#include "platform/win32/WideText.h"

namespace ui::win32 {

GdiCanvas::GdiCanvas(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}

GdiCanvas::~GdiCanvas() {
  // Deselects our font before font_ deletes it.
  RestoreDC(dc_, saved_);
}

void GdiCanvas::SetClip(const TRect& r) {
  SelectClipRgn(dc_, nullptr);
  IntersectClipRect(dc_, r.Left, r.Top, r.Right, r.Bottom);
}

void GdiCanvas::FillRect(const TRect& r, Rgb color) {
  if (r.IsEmpty()) return;
  // ExtTextOut with ETO_OPAQUE fills a rectangle without creating a brush.
  const RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  const COLORREF old = SetBkColor(dc_, ToColorRef(color));
  ExtTextOutW(dc_, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
  SetBkColor(dc_, old);
}

void GdiCanvas::DrawPixels(const Pixels& src, const TRect& srcRect, const TRect& dst, bool blend) {
  if (src.Empty() || srcRect.IsEmpty() || dst.IsEmpty()) return;
  // Only the part of srcRect inside the picture is drawn, onto the matching part of dst.
  const TRect part = srcRect.Intersect({0, 0, src.width, src.height});
  if (part.IsEmpty()) return;
  auto scaleX = [&](int sx) {
    return dst.Left + int((long long)(sx - srcRect.Left) * dst.Width() / srcRect.Width());
  };
  auto scaleY = [&](int sy) {
    return dst.Top + int((long long)(sy - srcRect.Top) * dst.Height() / srcRect.Height());
  };
  const TRect to{scaleX(part.Left), scaleY(part.Top), scaleX(part.Right), scaleY(part.Bottom)};
  if (to.IsEmpty()) return;

  DibSection dib = MakeDib(src, part, blend);
  if (!dib.bitmap) return;
  MemoryDc mem(dc_);
  mem.Select(dib.bitmap.Get());
  if (blend) {
    const BLENDFUNCTION fn{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc_, to.Left, to.Top, to.Width(), to.Height(), mem.Get(), 0, 0, dib.width,
               dib.height, fn);
  } else if (to.Width() == dib.width && to.Height() == dib.height) {
    BitBlt(dc_, to.Left, to.Top, dib.width, dib.height, mem.Get(), 0, 0, SRCCOPY);
  } else {
    const int oldMode = SetStretchBltMode(dc_, COLORONCOLOR);
    StretchBlt(dc_, to.Left, to.Top, to.Width(), to.Height(), mem.Get(), 0, 0, dib.width,
               dib.height, SRCCOPY);
    SetStretchBltMode(dc_, oldMode);
  }
}

void GdiCanvas::FillPattern(const TRect& r, const Pixels& tile, TPoint origin) {
  if (tile.Empty() || r.IsEmpty()) return;
  DibSection dib = MakeDib(tile, {0, 0, tile.width, tile.height}, false);
  if (!dib.bitmap) return;
  Brush brush(CreatePatternBrush(dib.bitmap.Get()));
  if (!brush) return;
  // The brush origin is in device units; reduce it to one tile so every system accepts it.
  POINT o{origin.X, origin.Y};
  LPtoDP(dc_, &o, 1);
  o.x = ((o.x % tile.width) + tile.width) % tile.width;
  o.y = ((o.y % tile.height) + tile.height) % tile.height;
  POINT oldOrigin{};
  SetBrushOrgEx(dc_, o.x, o.y, &oldOrigin);
  const RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  ::FillRect(dc_, &rc, brush.Get());
  SetBrushOrgEx(dc_, oldOrigin.x, oldOrigin.y, nullptr);
}

void GdiCanvas::UseFont(const TFont& font) {
  if (font_ && fontKey_ == font) return;
  Font made = MakeFont(font);
  if (!made) return;
  SelectObject(dc_, made.Get());
  font_ = std::move(made);  // the previous font is no longer selected
  fontKey_ = font;
}

void GdiCanvas::TextOut(int x, int y, const String& text, const TFont& font, Rgb color, bool opaque,
                        Rgb bk) {
  UseFont(font);
  const std::wstring wide = Widen(text);
  SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  SetTextColor(dc_, ToColorRef(color));
  SetBkMode(dc_, opaque ? OPAQUE : TRANSPARENT);
  if (opaque) SetBkColor(dc_, ToColorRef(bk));
  ::TextOutW(dc_, x, y, wide.c_str(), int(wide.size()));
}

TSize GdiCanvas::TextExtent(const String& text, const TFont& font) {
  UseFont(font);
  const std::wstring wide = Widen(text);
  SIZE size{};
  GetTextExtentPoint32W(dc_, wide.c_str(), int(wide.size()), &size);
  return {int(size.cx), int(size.cy)};
}

}  // namespace ui::win32
