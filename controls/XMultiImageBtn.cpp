#include "controls/XMultiImageBtn.h"

#include <algorithm>

#include "ui/System.h"

namespace controls {

namespace {

Rgb BottomLeft(const Pixels& p) {
  return p.At(0, p.height - 1) & 0xFFFFFF;
}

}  // namespace

Pixels ComposeOverButtonFace(const TBitmap& bitmap, int width, int height, int pixelsPerInch) {
  Pixels out;
  out.width = std::max(width, 0);
  out.height = std::max(height, 0);
  const std::uint32_t face = 0xFF000000u | ColorToRgb(clBtnFace);
  out.argb.assign(std::size_t(out.width) * std::size_t(out.height), face);
  if (bitmap.Empty()) return out;
  const std::uint32_t transparent = BottomLeft(bitmap.Data());
  TBitmap keyed;
  if (pixelsPerInch != 96 && bitmap.KeyColor() != transparent) {
    keyed.Assign(bitmap);
    keyed.SetKeyColor(transparent);
  }
  const Pixels& src = (keyed.Empty() ? bitmap : keyed).PictureFor(pixelsPerInch);
  for (int y = 0; y < std::min(out.height, src.height); ++y)
    for (int x = 0; x < std::min(out.width, src.width); ++x) {
      const std::uint32_t p = src.At(x, y);
      if ((p & 0xFFFFFF) != transparent)
        out.argb[std::size_t(y) * std::size_t(out.width) + std::size_t(x)] = p | 0xFF000000u;
    }
  return out;
}

XMultiImageBtn::XMultiImageBtn(TComponent* owner) : TImage(owner) {
  OnMouseEnter = [this](TObject* s) { OnMouseOverHandle(s); };
  OnMouseLeave = [this](TObject* s) { OnMouseOutHandle(s); };
  OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    OnMouseDownHandle(s, b, sh, x, y);
  };
  OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    OnMouseUpHandle(s, b, sh, x, y);
  };
  Picture().OnChange = [this](TObject* s) { GlyphChanged(s); };
}

XMultiImageBtn::~XMultiImageBtn() = default;

void XMultiImageBtn::SetSkin(Skin which, const TBitmap* bitmap) {
  if (!skins_.Store(which, bitmap)) return;
  TBitmap& skin = skins_[which];
  if (!skin.Empty()) skin.SetKeyColor(BottomLeft(skin.Data()));
  Picture().Assign(skin);
}

void XMultiImageBtn::GlyphChanged(TObject*) {
  Invalidate();
}

void XMultiImageBtn::drawBMP(const TBitmap& bitmap) {
  // Composed off screen, at the canvas's density, and drawn in one piece; the held picture
  // stays the plain skin.
  DrawNow([&](TCanvas& canvas) {
    const int density = canvas.PictureDensity();
    canvas.DrawDevicePixels(
        0, 0,
        ComposeOverButtonFace(bitmap, ClientWidth() * density, ClientHeight() * density,
                              canvas.PicturePixelsPerInch()),
        false);
  });
}

void XMultiImageBtn::Paint() {
  drawBMP(Picture());
}

void XMultiImageBtn::Follow(MouseStep step, TMouseButton button) {
  const auto shown = SkinAfter(step, button, Presses::AnyButton);
  if (!shown) return;
  const TBitmap& skin = skins_[*shown];
  Picture().Assign(skin);
  if (step == MouseStep::Enter || step == MouseStep::Leave)
    drawBMP(skin);
  else
    Paint();
}

void XMultiImageBtn::OnMouseOverHandle(TObject*) {
  Follow(MouseStep::Enter, TMouseButton::mbLeft);
  DebugTrace("dodoodododod");
}

void XMultiImageBtn::OnMouseOutHandle(TObject*) {
  Follow(MouseStep::Leave, TMouseButton::mbLeft);
}

void XMultiImageBtn::OnMouseDownHandle(TObject*, TMouseButton Button, TShiftState, int, int) {
  Follow(MouseStep::Press, Button);
}

void XMultiImageBtn::OnMouseUpHandle(TObject*, TMouseButton Button, TShiftState, int, int) {
  Follow(MouseStep::Release, Button);
}

bool XMultiImageBtn::SetDesignProperty(const String& name, const DesignValue& value) {
  return SetDesignedSkin(name, value, "SkinDown2",
                         [this](Skin skin, const TBitmap* b) { SetSkin(skin, b); }) ||
         TImage::SetDesignProperty(name, value);
}

}  // namespace controls
