#include "platform/win32/GdiObjects.h"

#include "platform/win32/WideText.h"

namespace ui::win32 {

DibSection MakeBlankDib(int width, int height) {
  DibSection dib;
  if (width <= 0 || height <= 0) return dib;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down, as Pixels
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  dib.bitmap = Bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dib.bitmap) return DibSection{};
  dib.bits = static_cast<std::uint32_t*>(bits);
  dib.width = width;
  dib.height = height;
  return dib;
}

DibSection MakeDib(const Pixels& src, const TRect& part, bool premultiply) {
  DibSection dib = MakeBlankDib(part.Width(), part.Height());
  if (!dib.bitmap) return dib;
  // 0xAARRGGBB in memory is B, G, R, A: the DIB's own layout.
  for (int y = 0; y < dib.height; ++y) {
    const std::uint32_t* from = &src.argb[std::size_t(part.Top + y) * src.width + part.Left];
    std::uint32_t* to = dib.bits + std::size_t(y) * dib.width;
    for (int x = 0; x < dib.width; ++x) {
      std::uint32_t p = from[x];
      if (premultiply) {
        const std::uint32_t a = p >> 24;
        auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        p = (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
      }
      to[x] = p;
    }
  }
  GdiFlush();
  return dib;
}

Font MakeFont(const TFont& font) {
  const std::wstring face = Widen(font.Name);
  // Negative height: the character height in pixels, as the font record means it.
  return Font(CreateFontW(font.Height, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                          FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str()));
}

}  // namespace ui::win32
