#include "controls/MyImage.h"

namespace controls {

bool SkinButtonClicks(TMouseButton button, bool hasHandler, int x, int y, int skinWidth,
                      int skinHeight) {
  if (button != TMouseButton::mbLeft || !hasHandler) return false;
  return x >= 0 && x <= skinWidth && y >= 0 && y <= skinHeight;
}

TGraphicControl1::TGraphicControl1(TComponent* owner)
    : TGraphicControl(owner),
      skinNormal_(std::make_unique<TBitmap>()),
      skinOver_(std::make_unique<TBitmap>()),
      skinDown_(std::make_unique<TBitmap>()) {
  skinNormal_->OnChange = [this](TObject* s) { GlyphChanged(s); };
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

void TGraphicControl1::Store(std::unique_ptr<TBitmap>& field, const TBitmap* bitmap) {
  if (!bitmap) return;
  if (!field) field = std::make_unique<TBitmap>();
  field->Assign(*bitmap);
}

void TGraphicControl1::SetSkinNormal(const TBitmap* bitmap) {
  Store(skinNormal_, bitmap);
}
void TGraphicControl1::SetSkinOver(const TBitmap* bitmap) {
  Store(skinOver_, bitmap);
}
void TGraphicControl1::SetSkinDown(const TBitmap* bitmap) {
  Store(skinDown_, bitmap);
}

void TGraphicControl1::GlyphChanged(TObject*) {
  Invalidate();
}

void TGraphicControl1::drawBmp(const TBitmap& bitmap) {
  DrawNow([&](TCanvas& canvas) { canvas.Draw(0, 0, bitmap); });
}

void TGraphicControl1::Paint() {
  drawBmp(*skinNormal_);
}

void TGraphicControl1::Button1MouseEnter(TObject*) {
  drawBmp(*skinOver_);
}

void TGraphicControl1::Button1MouseLeave(TObject*) {
  drawBmp(*skinNormal_);
}

void TGraphicControl1::Button1MouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  if (Button == TMouseButton::mbLeft) drawBmp(*skinDown_);
}

void TGraphicControl1::Button1MouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  drawBmp(*skinOver_);
  // The skin is drawn at its designed size times the layout's scale; so is its click area.
  if (SkinButtonClicks(Button, bool(OnClick), X, Y, Scaled(skinNormal_->Width()),
                       Scaled(skinNormal_->Height())))
    OnClick(this);
}

void TGraphicControl1::CalcGlyphLayout(TRect& rect) const {
  const int W = Scaled(skinNormal_->Width()), H = Scaled(skinNormal_->Height());
  const int CW = ClientWidth(), CH = ClientHeight();
  rect.Left = CW / 2 - W / 2;
  rect.Top = CH / 2 - (H + Scaled(5)) / 2;
  rect.Right = rect.Left + W;
  rect.Bottom = rect.Top + H;
}

bool TGraphicControl1::SetDesignProperty(const String& name, const DesignValue& v) {
  void (TGraphicControl1::*setter)(const TBitmap*) = nullptr;
  if (name == "SkinNormal")
    setter = &TGraphicControl1::SetSkinNormal;
  else if (name == "SkinOver")
    setter = &TGraphicControl1::SetSkinOver;
  else if (name == "SkinDown")
    setter = &TGraphicControl1::SetSkinDown;
  else
    return TGraphicControl::SetDesignProperty(name, v);
  TBitmap picture;
  picture.LoadFromResourceName(v.AsString());
  (this->*setter)(&picture);
  return true;
}

bool TGraphicControl1::SetDesignEvent(const String& name, const std::any& handler) {
  if (name == "OnClick") {
    SetOnClick(std::any_cast<TNotifyEvent>(handler));
    return true;
  }
  return TGraphicControl::SetDesignEvent(name, handler);
}

}  // namespace controls
