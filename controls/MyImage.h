#pragma once
// The three-state bitmap button of every window.
#include <memory>

#include "ui/Control.h"

namespace controls {

using namespace ui;

// Whether a release at (x, y) clicks: left button, a handler, and a point inside the normal
// skin's rectangle with both far edges included.
bool SkinButtonClicks(TMouseButton button, bool hasHandler, int x, int y, int skinWidth,
                      int skinHeight);

class TGraphicControl1 : public TGraphicControl {
 public:
  explicit TGraphicControl1(TComponent* owner);

  TBitmap* SkinNormal() const { return skinNormal_.get(); }
  TBitmap* SkinOver() const { return skinOver_.get(); }
  TBitmap* SkinDown() const { return skinDown_.get(); }
  void SetSkinNormal(const TBitmap* bitmap);
  void SetSkinOver(const TBitmap* bitmap);
  void SetSkinDown(const TBitmap* bitmap);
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
  static void Store(std::unique_ptr<TBitmap>& field, const TBitmap* bitmap);
  std::unique_ptr<TBitmap> skinNormal_;
  std::unique_ptr<TBitmap> skinOver_;
  std::unique_ptr<TBitmap> skinDown_;
};

}  // namespace controls
