#pragma once
// A second skin button, built on the image control: it swaps its picture between three
// bitmaps as the mouse enters, leaves, presses and releases, composes it over the button face
// with the bitmap's transparent colour, and leaves a trace for a debugger when the mouse enters.
// No window places one; it is part of the control set.
#include "controls/SkinStates.h"
#include "ui/StdCtrls.h"

namespace controls {

using namespace ui;

// The picture as it is drawn: width x height pixels of the button face, with bitmap drawn for
// pixelsPerInch (TBitmap::PictureFor) on it where its pixels are not the transparent colour
// (that of its bottom-left pixel, which resampling keeps exact); no other scaling.
Pixels ComposeOverButtonFace(const TBitmap& bitmap, int width, int height, int pixelsPerInch = 96);

class XMultiImageBtn : public TImage {
 public:
  explicit XMultiImageBtn(TComponent* owner);
  ~XMultiImageBtn() override;

  TBitmap* SkinNormal() const { return &skins_[Skin::Normal]; }
  TBitmap* SkinOver() const { return &skins_[Skin::Over]; }
  TBitmap* SkinDown2() const { return &skins_[Skin::Down]; }
  // Copy the picture into the skin and show it; a null bitmap is ignored.
  void SetNormalPic(const TBitmap* bitmap) { SetSkin(Skin::Normal, bitmap); }
  void SetOverPic(const TBitmap* bitmap) { SetSkin(Skin::Over, bitmap); }
  void SetDownPic(const TBitmap* bitmap) { SetSkin(Skin::Down, bitmap); }

  void GlyphChanged(TObject* Sender);
  void drawBMP(const TBitmap& bitmap);
  void Paint() override;
  void OnMouseOverHandle(TObject* Sender);
  void OnMouseOutHandle(TObject* Sender);
  void OnMouseDownHandle(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void OnMouseUpHandle(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  TRect CalcGlyphLayout() const { return {0, 0, 10, 10}; }

  bool SetDesignProperty(const String& name, const DesignValue& value) override;

 private:
  void SetSkin(Skin skin, const TBitmap* bitmap);
  // Holds the skin the step shows and draws it: at once on entering and leaving, through
  // Paint on a press or release.
  void Follow(MouseStep step, TMouseButton button);
  SkinSet skins_;
};

}  // namespace controls
