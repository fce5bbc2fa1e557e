#pragma once
// CanvasImpl over a cairo context: a window's paint, or the overlay that CreateCanvas draws on.
#include <functional>

#include "platform/gtk/GObjectPtr.h"
#include "ui/platform/CanvasImpl.h"

namespace ui::gtk {

class CairoCanvas : public CanvasImpl {
 public:
  // Draws on cr (borrowed); the context's state is restored when the canvas goes.
  explicit CairoCanvas(cairo_t* cr);
  // Draws on a context of its own; done runs when the canvas goes (e.g. to queue a redraw).
  CairoCanvas(CairoPtr owned, std::function<void()> done);
  ~CairoCanvas() override;
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  void SetClip(const TRect& r) override;
  void FillRect(const TRect& r, Rgb color) override;
  void DrawPixels(const Pixels& src, const TRect& srcRect, const TRect& dst, bool blend) override;
  void FillPattern(const TRect& r, const Pixels& tile, TPoint origin) override;
  void TextOut(int x, int y, const String& text, const TFont& font, Rgb color, bool opaque,
               Rgb bk) override;
  TSize TextExtent(const String& text, const TFont& font) override;
  int DeviceScale() const override;
  void DrawDensePixels(const Pixels& src, int density, const TRect& dst, bool blend) override;
  void FillDensePattern(const TRect& r, const Pixels& tile, int density, TPoint origin) override;

 private:
  CairoPtr owned_;
  cairo_t* cr_;
  std::function<void()> done_;
};

// The Pango description of a library font: family, pixel height (-Height), weight.
FontDescPtr MakeFontDescription(const TFont& font);

}  // namespace ui::gtk
