#pragma once
// RAII for the GDI handles the canvas and the windows create.
#include <utility>

#include "ui/Font.h"
#include "ui/graphics/Pixels.h"

#include "platform/win32/Win32.h"

namespace ui::win32 {

template <class H>
class GdiObject {
 public:
  GdiObject() = default;
  explicit GdiObject(H h) : h_(h) {}
  GdiObject(GdiObject&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  GdiObject& operator=(GdiObject&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, nullptr);
    }
    return *this;
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  ~GdiObject() { Reset(); }
  void Reset() {
    if (h_) DeleteObject(std::exchange(h_, nullptr));
  }
  H Get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  H h_ = nullptr;
};

using Font = GdiObject<HFONT>;
using Brush = GdiObject<HBRUSH>;
using Bitmap = GdiObject<HBITMAP>;

class MemoryDc {
 public:
  explicit MemoryDc(HDC like) : dc_(CreateCompatibleDC(like)) {}
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  ~MemoryDc() {
    if (old_) SelectObject(dc_, old_);
    if (dc_) DeleteDC(dc_);
  }
  HDC Get() const { return dc_; }
  // The bitmap must outlive this DC's use of it; the first selection is undone on destruction.
  void Select(HBITMAP bitmap) {
    HGDIOBJ previous = SelectObject(dc_, bitmap);
    if (!old_) old_ = previous;
  }

 private:
  HDC dc_;
  HGDIOBJ old_ = nullptr;
};

// A 32-bit top-down DIB section holding (part of) a picture, optionally premultiplied for
// AlphaBlend.
struct DibSection {
  Bitmap bitmap;
  std::uint32_t* bits = nullptr;
  int width = 0;
  int height = 0;
};
DibSection MakeDib(const Pixels& src, const TRect& part, bool premultiply);
// One of width x height whose pixels are all 0; none (no bitmap) when the system refuses it.
DibSection MakeBlankDib(int width, int height);

Font MakeFont(const TFont& font);

// 0x00RRGGBB -> COLORREF (0x00BBGGRR).
constexpr COLORREF ToColorRef(Rgb c) {
  return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

}  // namespace ui::win32
