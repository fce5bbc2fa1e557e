/*
 * Keeps the bounds, visibility, font and mouse state that windowed and windowless controls share.
 * Changes to what is seen are stored first and then reported through virtual hooks and Invalidate,
 * which by default climbs to the parent. Fonts and pixels per inch travel the other way, from
 * parent to child. Form loading arrives as names and values, which are matched here and passed to
 * the same setters and event slots that code uses.
 */
#include "ui/Control.h"

#include <algorithm>
#include <utility>

#include "ui/DesignScale.h"
#include "ui/Exception.h"

namespace ui {

namespace {
std::optional<TAlign> AlignFromName(const String& s) {
  static const std::pair<const char*, TAlign> names[] = {
      {"alNone", TAlign::alNone},    {"alTop", TAlign::alTop},     {"alBottom", TAlign::alBottom},
      {"alLeft", TAlign::alLeft},    {"alRight", TAlign::alRight}, {"alClient", TAlign::alClient},
      {"alCustom", TAlign::alCustom}};
  for (const auto& [name, align] : names)
    if (s == name) return align;
  return std::nullopt;
}
}  // namespace

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  // The parent lists its children by plain pointer, so the control has to leave that list before
  // it goes.
  SetParent(nullptr);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent_) parent_->RemoveControl(this);
  // Switched after the old parent has let go and before the font change and the insertion, so both
  // of these already work with the new parent.
  parent_ = parent;
  if (!parent_) return;
  // Before the insertion, which may make the native window: it is made with the right font.
  if (parentFont_) ChangeFont(parent_->Font());
  parent_->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  const TRect r = Bounds(left, top, width, height);
  if (r == bounds_) return;
  // Invalidate is virtual and may go by bounds_, so it runs once for the area being left and once
  // more, after the change, for the area taken.
  if (parent_ && visible_) Invalidate();
  bounds_ = r;
  BoundsChanged();
  if (parent_ && visible_) Invalidate();
}

TPoint TControl::ClientToScreen(TPoint p) const {
  // Adds up the positions from here to the outermost control, whose own position counts as the
  // screen's. With a form at (100, 50), a panel at (10, 20) and a button at (5, 5), the button's
  // point (1, 1) becomes (116, 76).
  for (const TControl* c = this; c; c = c->parent_) {
    p.X += c->Left();
    p.Y += c->Top();
  }
  return p;
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  VisibleChanged();
  if (parent_) {
    // A control that alignment does not place leaves its siblings where they are, so only the
    // repaint is needed then.
    if (align_ != TAlign::alNone && align_ != TAlign::alCustom) parent_->AlignControls();
    parent_->Invalidate();
  }
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  // Runs for alNone too, because the siblings may take over the room this control gives up.
  if (parent_) parent_->AlignControls();
}

bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

void TControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
}

void TControl::SetColor(TColor color) {
  color_ = color;
  Invalidate();
}

void TControl::SetCaption(const String& caption) {
  caption_ = caption;
  Invalidate();
}

void TControl::SetFont(const TFont& font) {
  parentFont_ = false;
  ChangeFont(font);
}

void TControl::SetParentFont(bool parentFont) {
  parentFont_ = parentFont;
  // Turning the flag off keeps the current font. Turning it on without a parent changes nothing
  // yet; SetParent fetches the font later.
  if (parentFont_ && parent_) ChangeFont(parent_->Font());
}

void TControl::ChangeFont(const TFont& font) {
  font_ = font;
  Invalidate();
}

void TControl::Invalidate() {
  if (parent_) parent_->Invalidate();
}

int TControl::PixelsPerInch() const {
  return parent_ ? parent_->PixelsPerInch() : kDesignPixelsPerInch;
}

int TControl::Scaled(int designed) const {
  return ScaleDesigned(designed, PixelsPerInch());
}

void TControl::ChangeScale(int fromPpi, int toPpi) {
  const auto rescale = [&](int v) { return RescaleLength(v, fromPpi, toPpi); };
  // A form's own bounds are the window system's to suggest (TForm::ChangeDensity).
  if (parent_) {
    const TRect b = bounds_;
    SetBounds(rescale(b.Left), rescale(b.Top), rescale(b.Width()), rescale(b.Height()));
  }
  // A font that follows the parent's comes with the parent's, already rescaled.
  if (!parentFont_ || !parent_) {
    TFont f = font_;
    f.Height = rescale(f.Height);
    // ChangeFont and not SetFont, which would clear parentFont_ and stop a control that has no
    // parent yet from following a later one.
    ChangeFont(f);
  }
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) pressedLeft_ = true;
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // Decided before the handler runs, so an OnMouseUp that moves or resizes the control does not
  // alter the outcome. On a control 80 wide, a press inside and a release at x = 90 still raises
  // OnMouseUp but no click.
  const bool click =
      button == TMouseButton::mbLeft && pressedLeft_ && ClientRect().Contains({x, y});
  if (button == TMouseButton::mbLeft) pressedLeft_ = false;
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
  if (click) Click();
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

bool TControl::SetDesignProperty(const String& name, const DesignValue& v) {
  // The four bounds arrive one at a time, and each goes through SetBounds with the other three as
  // they stand, so loading a control can report several bounds changes.
  if (name == "Left")
    SetLeft(v.AsInt());
  else if (name == "Top")
    SetTop(v.AsInt());
  else if (name == "Width")
    SetWidth(v.AsInt());
  else if (name == "Height")
    SetHeight(v.AsInt());
  else if (name == "Visible")
    SetVisible(v.AsBool());
  else if (name == "Align") {
    const auto align = AlignFromName(v.AsIdent());
    // A known property with a bad value raises; returning false is kept for names this class does
    // not have.
    if (!align) throw EResourceError("unknown alignment '" + v.AsIdent() + "'");
    SetAlign(*align);
  } else if (name == "Enabled")
    SetEnabled(v.AsBool());
  else if (name == "Color")
    SetColor(v.AsColor());
  else if (name == "Caption" || name == "Text")
    SetCaption(v.AsString());
  else if (name == "ParentFont")
    SetParentFont(v.AsBool());
  else if (name.starts_with("Font.")) {
    // Edits a copy so that the fields not named keep their values: "Font.Height" changes only
    // Height. SetFont then ends the following of the parent's font, and a later ParentFont of true
    // replaces these fields when there is a parent.
    TFont f = font_;
    if (!SetDesignField(name.substr(5), v,
                        {{"Name", &f.Name},
                         {"Height", &f.Height},
                         {"Color", DesignColor{&f.Color}},
                         {"Bold", &f.Bold}}))
      return false;
    SetFont(f);
  } else
    return false;
  return true;
}

namespace {
template <class Event>
bool Bind(Event& slot, const std::any& handler) {
  // The handler must hold exactly the slot's type. any_cast converts nothing and throws
  // std::bad_any_cast on a mismatch or an empty handler; a match replaces the handler set before.
  slot = std::any_cast<Event>(handler);
  return true;
}
}  // namespace

bool TControl::SetDesignEvent(const String& name, const std::any& handler) {
  if (name == "OnClick") return Bind(OnClick, handler);
  if (name == "OnDblClick") return Bind(OnDblClick, handler);
  if (name == "OnMouseDown") return Bind(OnMouseDown, handler);
  if (name == "OnMouseUp") return Bind(OnMouseUp, handler);
  if (name == "OnMouseMove") return Bind(OnMouseMove, handler);
  if (name == "OnMouseEnter") return Bind(OnMouseEnter, handler);
  if (name == "OnMouseLeave") return Bind(OnMouseLeave, handler);
  return false;
}

}  // namespace ui
