#pragma once
// The three-state bitmap button of every window.
#include "controls/SkinStates.h"
#include "ui/Control.h"

namespace controls {

class TGraphicControl1 : public TGraphicControl {
 public:
  explicit TGraphicControl1(TComponent* owner);

  TBitmap* SkinNormal() const { return &skins_[Skin::Normal]; }
  TBitmap* SkinOver() const { return &skins_[Skin::Over]; }
  TBitmap* SkinDown() const { return &skins_[Skin::Down]; }
  void SetSkinNormal(const TBitmap* bitmap) { skins_.Store(Skin::Normal, bitmap); }
  void SetSkinOver(const TBitmap* bitmap) { skins_.Store(Skin::Over, bitmap); }
  void SetSkinDown(const TBitmap* bitmap) { skins_.Store(Skin::Down, bitmap); }
  // This control's own click event; the inherited one is never set.
  TNotifyEvent OnClick;
  void SetOnClick(TNotifyEvent event) { OnClick = std::move(event); }

  void GlyphChanged(TObject* Sender);
  void drawBmp(const TBitmap& bitmap);
  void Paint() override;
  void Button1MouseEnter(TObject* Sender);
  void Button1MouseLeave(TObject* Sender);
  void Button1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Button1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void CalcGlyphLayout(TRect& rect) const;

  bool SetDesignProperty(const String& name, const DesignValue& value) override;
  bool SetDesignEvent(const String& name, const std::any& handler) override;

 private:
  // Draws the skin the step shows, if any.
  void Follow(MouseStep step, TMouseButton button);
  SkinSet skins_;
};

}  // namespace controls
