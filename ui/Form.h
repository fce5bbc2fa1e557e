#pragma once
#include "ui/Control.h"

namespace ui {

enum class TFormBorderStyle { bsNone, bsSizeable, bsDialog };
enum class TPosition { poDesigned, poScreenCenter };
enum class TWindowState { wsNormal, wsMinimized };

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
  void SetFocusedControl(TWinControl* control);
  TWinControl* ActiveControl() const { return activeControl_; }

  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  TPosition Position() const { return position_; }
  bool TransparentColor() const { return transparentColor_; }
  TColor TransparentColorValue() const { return transparentColorValue_; }
  TSize MinSize() const { return minSize_; }

  TNotifyEvent OnCreate;
  TNotifyEvent OnResize;

  // Runs OnCreate; the application object calls it once construction has completed.
  void DoCreate();

  void SetVisible(bool visible) override;
  void SetBounds(int left, int top, int width, int height) override;
  bool SetDesignProperty(const String& name, const DesignValue& value) override;
  bool SetDesignEvent(const String& name, const std::any& handler) override;
  void WndProc(TMessage& message) override;

 protected:
  NativeStyle CreateParams() override;
  void InitNative() override;

 private:
  void ApplyMinSize(int& width, int& height) const;
  TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
  TPosition position_ = TPosition::poDesigned;
  bool transparentColor_ = false;
  TColor transparentColorValue_ = clBlack;
  TSize minSize_;
  bool shownOnce_ = false;
  bool modal_ = false;
  TWinControl* activeControl_ = nullptr;
};

}  // namespace ui
