#pragma once
// CanvasImpl over a GDI device context. The DC's state is saved on construction and restored
// on destruction, so the objects the canvas selects never outlive it in the DC.
#include "ui/platform/CanvasImpl.h"

#include "platform/win32/GdiObjects.h"

namespace ui::win32 {

class GdiCanvas : public CanvasImpl {
 public:
  explicit GdiCanvas(HDC dc);
  GdiCanvas(const GdiCanvas&) = delete;
  GdiCanvas& operator=(const GdiCanvas&) = delete;
  ~GdiCanvas() override;

  void SetClip(const TRect& r) override;
  void FillRect(const TRect& r, Rgb color) override;
  void DrawPixels(const Pixels& src, const TRect& srcRect, const TRect& dst, bool blend) override;
  void FillPattern(const TRect& r, const Pixels& tile, TPoint origin) override;
  void TextOut(int x, int y, const String& text, const TFont& font, Rgb color, bool opaque,
               Rgb bk) override;
  TSize TextExtent(const String& text, const TFont& font) override;

 private:
  void UseFont(const TFont& font);

  HDC dc_;
  int saved_;
  Font font_;
  TFont fontKey_;
};

// Holds a window's DC from GetDC until the canvas goes away.
class WindowDc {
 protected:
  explicit WindowDc(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
  ~WindowDc() { ReleaseDC(hwnd_, dc_); }
  HWND hwnd_;
  HDC dc_;
};

class WindowDcCanvas : private WindowDc, public GdiCanvas {
 public:
  explicit WindowDcCanvas(HWND hwnd) : WindowDc(hwnd), GdiCanvas(WindowDc::dc_) {}
};

}  // namespace ui::win32
