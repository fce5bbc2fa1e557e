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

XMultiImageBtn::XMultiImageBtn(TComponent* owner)
    : TImage(owner),
      skinNormal_(std::make_unique<TBitmap>()),
      skinOver_(std::make_unique<TBitmap>()),
      skinDown2_(std::make_unique<TBitmap>()) {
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

void XMultiImageBtn::SetSkin(std::unique_ptr<TBitmap>& skin, const TBitmap* bitmap) {
  if (!bitmap) return;
  if (!skin) skin = std::make_unique<TBitmap>();
  skin->Assign(*bitmap);
  if (!skin->Empty()) skin->SetKeyColor(BottomLeft(skin->Data()));
  Picture().Assign(*skin);
}

void XMultiImageBtn::SetNormalPic(const TBitmap* bitmap) {
  SetSkin(skinNormal_, bitmap);
}
void XMultiImageBtn::SetOverPic(const TBitmap* bitmap) {
  SetSkin(skinOver_, bitmap);
}
void XMultiImageBtn::SetDownPic(const TBitmap* bitmap) {
  SetSkin(skinDown2_, bitmap);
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

void XMultiImageBtn::ShowSkin(const TBitmap& skin) {
  Picture().Assign(skin);
}

void XMultiImageBtn::OnMouseOverHandle(TObject*) {
  ShowSkin(*skinOver_);
  drawBMP(*skinOver_);
  DebugTrace("dodoodododod");
}

void XMultiImageBtn::OnMouseOutHandle(TObject*) {
  ShowSkin(*skinNormal_);
  drawBMP(*skinNormal_);
}

void XMultiImageBtn::OnMouseDownHandle(TObject*, TMouseButton, TShiftState, int, int) {
  ShowSkin(*skinDown2_);
  Paint();
}

void XMultiImageBtn::OnMouseUpHandle(TObject*, TMouseButton, TShiftState, int, int) {
  ShowSkin(*skinOver_);
  Paint();
}

bool XMultiImageBtn::SetDesignProperty(const String& name, const DesignValue& value) {
  TBitmap bitmap;
  if (name == "SkinNormal" || name == "SkinOver" || name == "SkinDown2")
    bitmap.LoadFromResourceName(value.AsString());
  if (name == "SkinNormal")
    SetNormalPic(&bitmap);
  else if (name == "SkinOver")
    SetOverPic(&bitmap);
  else if (name == "SkinDown2")
    SetDownPic(&bitmap);
  else
    return TImage::SetDesignProperty(name, value);
  return true;
}

}  // namespace controls
