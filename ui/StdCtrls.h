#pragma once
#include <vector>

#include "ui/Control.h"

namespace ui {

class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* owner);
  bool SetDesignProperty(const String& name, const DesignValue& value) override;
};

class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* owner);
  bool Transparent() const { return transparent_; }
  bool WordWrap() const { return wordWrap_; }
  // Wraps the caption inside the label's width; the label then grows only downwards.
  void SetWordWrap(bool wordWrap);
  void Paint() override;
  bool SetDesignProperty(const String& name, const DesignValue& value) override;

 private:
  void PaintWrapped(TCanvas& canvas);
  bool transparent_ = false;
  bool wordWrap_ = false;
};

class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* owner);
  TBitmap& Picture() { return picture_; }
  bool Stretch() const { return stretch_; }
  void Paint() override;
  bool SetDesignProperty(const String& name, const DesignValue& value) override;

 private:
  TBitmap picture_;
  bool stretch_ = false;
};

class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* owner);
  String Text() const;
  void SetText(const String& text) { SetCaption(text); }
  TNotifyEvent OnChange;
  void WndProc(TMessage& message) override;
  bool SetDesignEvent(const String& name, const std::any& handler) override;

 protected:
  NativeStyle CreateParams() override { return NativeStyle(NativeKind::Edit); }
};

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner);
  void WndProc(TMessage& message) override;
  // Esc in its form clicks it, as a dialog's cancel button.
  bool Cancel() const { return cancel_; }
  bool SetDesignProperty(const String& name, const DesignValue& value) override;

 protected:
  NativeStyle CreateParams() override { return NativeStyle(NativeKind::Button); }

 private:
  bool cancel_ = false;
};

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* owner);
  bool Checked() const;
  void SetChecked(bool checked);
  void WndProc(TMessage& message) override;
  bool SetDesignProperty(const String& name, const DesignValue& value) override;

 protected:
  NativeStyle CreateParams() override { return NativeStyle(NativeKind::CheckBox); }
  void InitNative() override;

 private:
  bool checked_ = false;
};

class TListBox : public TWinControl {
 public:
  explicit TListBox(TComponent* owner);
  const std::vector<String>& Items() const { return items_; }
  void AddItem(const String& item);
  void Clear();
  // The height of every row in pixels; 0 leaves it to the platform.
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int height);
  bool SetDesignProperty(const String& name, const DesignValue& value) override;

 protected:
  NativeStyle CreateParams() override { return NativeStyle(NativeKind::ListBox); }
  void ChangeScale(int fromPpi, int toPpi) override;
  void InitNative() override;

 private:
  std::vector<String> items_;
  int itemHeight_ = 0;
};

}  // namespace ui
