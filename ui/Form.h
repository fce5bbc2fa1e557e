#pragma once
#include "ui/Control.h"
#include "ui/LifeToken.h"

namespace ui {

class NativeForm;

enum class TFormBorderStyle { bsNone, bsSizeable, bsDialog };
// poWorkAreaCenter: centred in the desktop work area, its origin included, so that a taskbar
// at the left or top is not covered.
enum class TPosition { poDesigned, poScreenCenter, poWorkAreaCenter };

// A top-level window. Its designed form is loaded by the derived class's constructor.
class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);

  int Left() const override;
  int Top() const override;
  TRect BoundsRect() const override;
  void SetClientSize(int width, int height);

  void Show();
  void Hide() { SetVisible(false); }
  // Hides the form; closing the main form ends the application.
  void Close();
  int ShowModal();
  void SetWindowState(TWindowState state);
  TWindowState WindowState() const;
  // False (the default): owned by the main form, so no taskbar button of its own, and it is
  // minimised with the main form. True: a taskbar button of its own and no owner, so it stays
  // when the main form is minimised or hidden. The main form is never owned.
  bool OwnTaskBarButton() const { return ownTaskBarButton_; }
  void SetOwnTaskBarButton(bool own);
  void SetFocusedControl(TWinControl* control);
  TWinControl* ActiveControl() const { return activeControl_; }

  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  TPosition Position() const { return position_; }
  // Before the first show: where the form opens (poDesigned: where its bounds say).
  void SetPosition(TPosition position) { position_ = position; }
  bool TransparentColor() const { return transparentColor_; }
  TColor TransparentColorValue() const { return transparentColorValue_; }
  TSize MinSize() const { return minSize_; }
  // The pixels per inch the form is laid out at: the window system's for a new form (96 where
  // it scales windows itself), then its monitor's.
  int PixelsPerInch() const override { return pixelsPerInch_; }
  // Lays the form out again at another pixels per inch (it is now on a monitor of another
  // density) and gives it suggested bounds (screen coordinates, at the new density), or its
  // size rescaled where it stands. Then repaints it.
  void ChangeDensity(int pixelsPerInch, std::optional<TRect> suggested);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);

  TNotifyEvent OnCreate;
  TNotifyEvent OnResize;

  // Runs OnCreate; the application object calls it once construction has completed.
  void DoCreate();

  void SetVisible(bool visible) override;
  void SetBounds(int left, int top, int width, int height) override;
  bool SetDesignProperty(const String& name, const DesignValue& value) override;
  bool SetDesignEvent(const String& name, const std::any& handler) override;
  void WndProc(TMessage& message) override;
  // The window system has the form on a monitor of another density now.
  void DensityChanged(int pixelsPerInch, const TRect& suggested) override {
    ChangeDensity(pixelsPerInch, suggested);
  }

 protected:
  NativeStyle CreateParams() override;
  std::shared_ptr<NativeWindow> CreateNative(NativeWindow* parent) override;
  void InitNative() override;
  // The form's own native operations, while its window exists.
  NativeForm* NativeFormOf() const;

 private:
  void PurgePictures();
  void ApplyMinSize(int& width, int& height) const;
  NativeHandle OwnerHandle() const;
  TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
  TPosition position_ = TPosition::poDesigned;
  bool transparentColor_ = false;
  TColor transparentColorValue_ = clBlack;
  TSize minSize_;
  TCursor cursor_ = crDefault;
  int pixelsPerInch_;
  bool shownOnce_ = false;
  bool modal_ = false;
  bool ownTaskBarButton_ = false;
  TWindowState windowState_ = TWindowState::wsNormal;
  TWinControl* activeControl_ = nullptr;
  LifeToken life_;
};

}  // namespace ui
