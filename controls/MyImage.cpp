#include "controls/MyImage.h"

namespace controls {

TGraphicControl1::TGraphicControl1(TComponent* owner) : TGraphicControl(owner) {
  skins_[Skin::Normal].OnChange = [this](TObject* s) { GlyphChanged(s); };
  TGraphicControl::OnMouseEnter = [this](TObject* s) { Button1MouseEnter(s); };
  TGraphicControl::OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    Button1MouseDown(s, b, sh, x, y);
  };
  TGraphicControl::OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    Button1MouseUp(s, b, sh, x, y);
  };
  TGraphicControl::OnMouseLeave = [this](TObject* s) { Button1MouseLeave(s); };
  SetBounds(0, 0, 50, 50);
}

void TGraphicControl1::GlyphChanged(TObject*) {
  Invalidate();
}

void TGraphicControl1::drawBmp(const TBitmap& bitmap) {
  DrawNow([&](TCanvas& canvas) { canvas.Draw(0, 0, bitmap); });
}

void TGraphicControl1::Paint() {
  drawBmp(skins_[Skin::Normal]);
}

void TGraphicControl1::Follow(MouseStep step, TMouseButton button) {
  if (const auto skin = SkinAfter(step, button, Presses::LeftOnly)) drawBmp(skins_[*skin]);
}

void TGraphicControl1::Button1MouseEnter(TObject*) {
  Follow(MouseStep::Enter, TMouseButton::mbLeft);
}

void TGraphicControl1::Button1MouseLeave(TObject*) {
  Follow(MouseStep::Leave, TMouseButton::mbLeft);
}

void TGraphicControl1::Button1MouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  Follow(MouseStep::Press, Button);
}

void TGraphicControl1::Button1MouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  Follow(MouseStep::Release, Button);
  // The skin is drawn at its designed size times the layout's scale; so is its click area.
  const TBitmap& normal = skins_[Skin::Normal];
  if (SkinButtonClicks(Button, bool(OnClick), X, Y, Scaled(normal.Width()),
                       Scaled(normal.Height())))
    OnClick(this);
}

void TGraphicControl1::CalcGlyphLayout(TRect& rect) const {
  const TBitmap& normal = skins_[Skin::Normal];
  const int W = Scaled(normal.Width()), H = Scaled(normal.Height());
  const int CW = ClientWidth(), CH = ClientHeight();
  rect.Left = CW / 2 - W / 2;
  rect.Top = CH / 2 - (H + Scaled(5)) / 2;
  rect.Right = rect.Left + W;
  rect.Bottom = rect.Top + H;
}

bool TGraphicControl1::SetDesignProperty(const String& name, const DesignValue& v) {
  return SetDesignedSkin(name, v, "SkinDown",
                         [this](Skin skin, const TBitmap* b) { skins_.Store(skin, b); }) ||
         TGraphicControl::SetDesignProperty(name, v);
}

bool TGraphicControl1::SetDesignEvent(const String& name, const std::any& handler) {
  if (name == "OnClick") {
    SetOnClick(std::any_cast<TNotifyEvent>(handler));
    return true;
  }
  return TGraphicControl::SetDesignEvent(name, handler);
}

}  // namespace controls
