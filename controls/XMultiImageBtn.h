#pragma once
// A second skin button, built on the image control: it swaps its picture between three
// bitmaps as the mouse enters, leaves, presses and releases, composes it over the button face
// with the bitmap's transparent colour, and leaves a trace for a debugger when the mouse enters.
// No window places one; it is part of the control set.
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

  TBitmap* SkinNormal() const { return skinNormal_.get(); }
  TBitmap* SkinOver() const { return skinOver_.get(); }
  TBitmap* SkinDown2() const { return skinDown2_.get(); }
  // Copy the picture into the skin and show it; a null bitmap is ignored.
  void SetNormalPic(const TBitmap* bitmap);
  void SetOverPic(const TBitmap* bitmap);
  void SetDownPic(const TBitmap* bitmap);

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
  void SetSkin(std::unique_ptr<TBitmap>& skin, const TBitmap* bitmap);
  void ShowSkin(const TBitmap& skin);
  std::unique_ptr<TBitmap> skinNormal_;
  std::unique_ptr<TBitmap> skinOver_;
  std::unique_ptr<TBitmap> skinDown2_;
};

}  // namespace controls
