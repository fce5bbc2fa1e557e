#include "ui/StdCtrls.h"

#include <algorithm>

#include "ui/DesignScale.h"
#include "ui/TextWrap.h"
#include "ui/platform/Platform.h"

namespace ui {

TPanel::TPanel(TComponent* owner) : TWinControl(owner) {}

bool TPanel::SetDesignProperty(const String& name, const DesignValue& v) {
  // Panels here are flat and show no caption; the designed settings say so.
  if (name == "BevelOuter" || name == "Ctl3D" || name == "ShowCaption" ||
      name == "ParentBackground" || name == "FullRepaint") {
    v.IsIdent() ? void(v.AsIdent()) : void(v.AsInt());
    return true;
  }
  return TWinControl::SetDesignProperty(name, v);
}

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {}

void TLabel::Paint() {
  TCanvas& c = Canvas();
  c.Font = Font();
  c.Brush.Color = Color();
  c.Brush.Style = transparent_ ? TBrushStyle::bsClear : TBrushStyle::bsSolid;
  if (!transparent_) c.FillRect(ClientRect());
  c.Brush.Style = TBrushStyle::bsClear;
  // Labels size to their text: fonts differ by platform, and a cut caption helps nobody.
  if (wordWrap_) return PaintWrapped(c);
  c.TextOut(0, 0, Caption());
  const TSize extent = c.TextExtent(Caption());
  if (extent.cx > Width() || extent.cy > Height())
    SetBounds(Left(), Top(), std::max(extent.cx, Width()), std::max(extent.cy, Height()));
}

void TLabel::PaintWrapped(TCanvas& c) {
  const std::vector<String> lines =
      WrapText(Caption(), Width(), [&c](const String& s) { return c.TextExtent(s).cx; });
  int lineHeight = 0;
  for (const String& line : lines) lineHeight = std::max(lineHeight, c.TextExtent(line).cy);
  for (std::size_t i = 0; i < lines.size(); ++i) c.TextOut(0, int(i) * lineHeight, lines[i]);
  // The designed width is the layout's: a wrapped label may only take more height.
  const int height = int(lines.size()) * lineHeight;
  if (height > Height()) SetBounds(Left(), Top(), Width(), height);
}

void TLabel::SetWordWrap(bool wordWrap) {
  wordWrap_ = wordWrap;
  Invalidate();
}

bool TLabel::SetDesignProperty(const String& name, const DesignValue& v) {
  if (SetDesignField(name, v, {{"Transparent", &transparent_}})) return true;
  if (name == "WordWrap") {
    SetWordWrap(v.AsBool());
    return true;
  }
  return TGraphicControl::SetDesignProperty(name, v);
}

TImage::TImage(TComponent* owner) : TGraphicControl(owner) {
  picture_.OnChange = [this](TObject*) { Invalidate(); };
}

void TImage::Paint() {
  if (picture_.Empty()) return;
  if (stretch_)
    Canvas().StretchDraw(ClientRect(), picture_);
  else
    Canvas().Draw(0, 0, picture_);
}

bool TImage::SetDesignProperty(const String& name, const DesignValue& v) {
  if (name == "Picture") {
    picture_.LoadFromResourceName(v.AsString());
    return true;
  }
  if (name == "Stretch") {
    stretch_ = v.AsBool();
    return true;
  }
  return TGraphicControl::SetDesignProperty(name, v);
}

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  color_ = clWindow;
}

String TEdit::Text() const {
  return Native() ? Native()->GetText() : Caption();
}

void TEdit::WndProc(TMessage& m) {
  if (m.Msg == WM_COMMAND && (m.WParam >> 16) == EN_CHANGE) {
    if (OnChange) OnChange(this);
    return;
  }
  TWinControl::WndProc(m);
}

bool TEdit::SetDesignEvent(const String& name, const std::any& handler) {
  if (name == "OnChange") {
    OnChange = std::any_cast<TNotifyEvent>(handler);
    return true;
  }
  return TWinControl::SetDesignEvent(name, handler);
}

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
}

void TButton::WndProc(TMessage& m) {
  if (m.Msg == WM_COMMAND && (m.WParam >> 16) == BN_CLICKED) {
    Click();
    return;
  }
  TWinControl::WndProc(m);
}

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
}

bool TCheckBox::Checked() const {
  return Native() ? Native()->GetChecked() : checked_;
}

void TCheckBox::SetChecked(bool checked) {
  checked_ = checked;
  if (Native()) Native()->SetChecked(checked);
}

void TCheckBox::InitNative() {
  TWinControl::InitNative();
  Native()->SetChecked(checked_);
}

void TCheckBox::WndProc(TMessage& m) {
  if (m.Msg == WM_COMMAND && (m.WParam >> 16) == BN_CLICKED) {
    checked_ = Checked();
    Click();
    return;
  }
  TWinControl::WndProc(m);
}

bool TButton::SetDesignProperty(const String& name, const DesignValue& v) {
  if (name == "Cancel") {
    cancel_ = v.AsBool();
    return true;
  }
  return TWinControl::SetDesignProperty(name, v);
}

bool TCheckBox::SetDesignProperty(const String& name, const DesignValue& v) {
  if (name == "Checked") {
    SetChecked(v.AsBool());
    return true;
  }
  return TWinControl::SetDesignProperty(name, v);
}

TListBox::TListBox(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  color_ = clWindow;
}

void TListBox::AddItem(const String& item) {
  items_.push_back(item);
  if (Native()) Native()->SetItems(items_);
}

void TListBox::Clear() {
  items_.clear();
  if (Native()) Native()->SetItems(items_);
}

void TListBox::SetItemHeight(int height) {
  itemHeight_ = std::max(height, 0);
  if (Native()) Native()->SetItemHeight(itemHeight_);
}

void TListBox::ChangeScale(int fromPpi, int toPpi) {
  TWinControl::ChangeScale(fromPpi, toPpi);
  if (itemHeight_ > 0) SetItemHeight(RescaleLength(itemHeight_, fromPpi, toPpi));
}

void TListBox::InitNative() {
  TWinControl::InitNative();
  Native()->SetItemHeight(itemHeight_);
  Native()->SetItems(items_);
}

bool TListBox::SetDesignProperty(const String& name, const DesignValue& v) {
  if (name == "ItemHeight") {
    SetItemHeight(v.AsInt());
    return true;
  }
  if (name == "Sorted") {
    (void)v.AsBool();
    return true;
  }
  return TWinControl::SetDesignProperty(name, v);
}

}  // namespace ui
