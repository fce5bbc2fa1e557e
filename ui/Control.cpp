#include "ui/Control.h"

#include <algorithm>

#include "ui/Exception.h"

namespace ui {

TMouseButton ButtonOfMessage(std::uint32_t msg) {
  switch (msg) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      return TMouseButton::mbRight;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      return TMouseButton::mbMiddle;
    default:
      return TMouseButton::mbLeft;
  }
}

TCanvas MakeCanvas(CanvasImpl& impl, const TRect& clip) {
  return TCanvas(impl, {0, 0}, clip);
}

// ---- TControl ----

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  SetParent(nullptr);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent_) parent_->RemoveControl(this);
  parent_ = parent;
  if (parent_) parent_->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  const TRect r = Bounds(left, top, width, height);
  if (r == bounds_) return;
  if (parent_ && visible_) Invalidate();
  bounds_ = r;
  BoundsChanged();
  if (parent_ && visible_) Invalidate();
}

TPoint TControl::ClientToScreen(TPoint p) const {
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
  if (parent_) parent_->Invalidate();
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
  font_ = font;
  Invalidate();
}

void TControl::Invalidate() {
  if (parent_) parent_->Invalidate();
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) pressedLeft_ = true;
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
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
  else if (name == "Enabled")
    SetEnabled(v.AsBool());
  else if (name == "Color")
    SetColor(v.AsColor());
  else if (name == "Caption" || name == "Text")
    SetCaption(v.AsString());
  else if (name == "Font.Name") {
    TFont f = font_;
    f.Name = v.AsString();
    SetFont(f);
  } else if (name == "Font.Height") {
    TFont f = font_;
    f.Height = v.AsInt();
    SetFont(f);
  } else if (name == "Font.Color") {
    TFont f = font_;
    f.Color = v.AsColor();
    SetFont(f);
  } else if (name == "Font.Bold") {
    TFont f = font_;
    f.Bold = v.AsBool();
    SetFont(f);
  } else
    return false;
  return true;
}

namespace {
template <class Event>
bool Bind(Event& slot, const std::any& handler) {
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

// ---- TGraphicControl ----

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

TCanvas& TGraphicControl::Canvas() {
  if (!canvas_) throw Exception("Control '" + Name + "' is not being painted");
  return *canvas_;
}

void TGraphicControl::PaintOn(TCanvas canvas) {
  canvas_ = std::move(canvas);
  try {
    Paint();
  } catch (...) {
    canvas_.reset();
    throw;
  }
  canvas_.reset();
}

void TGraphicControl::DrawNow(const std::function<void(TCanvas&)>& draw) {
  if (canvas_) return draw(*canvas_);
  TWinControl* p = Parent();
  if (!p || !p->Native() || !Showing()) return;
  const TRect b = BoundsRect();
  TCanvas canvas(p->Native()->CreateCanvas(), {b.Left, b.Top}, b);
  draw(canvas);
}

void TGraphicControl::Invalidate() {
  if (Parent()) Parent()->Invalidate();
}

// ---- TWinControl ----

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // Detach children first so they do not call back into a half-destroyed parent.
  for (TControl* c : std::vector<TControl*>(controls_)) c->SetParent(nullptr);
  native_.reset();
}

void TWinControl::InsertControl(TControl* c) {
  controls_.push_back(c);
  if (native_)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->CreateHandles();
  Invalidate();
}

void TWinControl::RemoveControl(TControl* c) {
  std::erase(controls_, c);
  if (mouseControl_ == c) mouseControl_ = nullptr;
  if (captureControl_ == c) captureControl_ = nullptr;
  if (auto* w = dynamic_cast<TWinControl*>(c)) w->native_.reset();
  Invalidate();
}

std::vector<TWinControl*> TWinControl::TabList() const {
  std::vector<TWinControl*> list;
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c)) list.push_back(w);
  std::stable_sort(list.begin(), list.end(),
                   [](TWinControl* a, TWinControl* b) { return a->tabOrder_ < b->tabOrder_; });
  return list;
}

NativeStyle TWinControl::CreateParams() {
  return NativeStyle{NativeKind::Panel};
}

std::shared_ptr<NativeWindow> TWinControl::CreateNative(NativeWindow* parent) {
  return CurrentPlatform().CreateNativeWindow(*this, parent, CreateParams());
}

void TWinControl::CreateHandles() {
  if (native_) return;
  NativeWindow* parentNative = Parent() ? Parent()->Native() : nullptr;
  if (Parent() && !parentNative) return;  // made with the parent later
  native_ = CreateNative(parentNative);
  InitNative();
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->CreateHandles();
}

void TWinControl::InitNative() {
  native_->SetColor(ColorToRgb(color_));
  native_->SetFont(font_);
  native_->SetText(caption_);
  native_->SetEnabled(enabled_);
  native_->SetBounds(bounds_);
  native_->SetVisible(visible_);
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  TControl::SetBounds(left, top, width, height);
  if (native_) native_->SetBounds(bounds_);
}

void TWinControl::SetVisible(bool visible) {
  TControl::SetVisible(visible);
  if (native_) native_->SetVisible(visible);
}

void TWinControl::SetEnabled(bool enabled) {
  TControl::SetEnabled(enabled);
  if (native_) native_->SetEnabled(enabled);
}

void TWinControl::SetColor(TColor color) {
  color_ = color;
  if (native_) native_->SetColor(ColorToRgb(color));
  Invalidate();
}

void TWinControl::SetCaption(const String& caption) {
  caption_ = caption;
  if (native_) native_->SetText(caption);
}

void TWinControl::SetFont(const TFont& font) {
  font_ = font;
  if (native_) native_->SetFont(font);
  Invalidate();
}

void TWinControl::Invalidate() {
  if (native_) native_->Invalidate();
}

void TWinControl::Update() {
  if (native_) native_->Update();
}

void TWinControl::SetFocus() {
  if (native_) native_->SetFocus();
}

bool TWinControl::Focused() const {
  return native_ && native_->Focused();
}

std::intptr_t TWinControl::Perform(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
  TMessage m{msg, wParam, lParam, 0};
  WndProc(m);
  return m.Result;
}

void TWinControl::DefaultHandler(TMessage& message) {
  if (native_) native_->DefaultHandler(message);
}

void TWinControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
      MouseMessage(message);
      DefaultHandler(message);
      return;
    case WM_SIZE:
    case WM_MOVE:
      if (native_) {
        const TRect r = native_->GetBounds();
        if (r != bounds_) {
          bounds_ = r;
          BoundsChanged();
        }
      }
      DefaultHandler(message);
      return;
    default:
      DefaultHandler(message);
  }
}

TGraphicControl* TWinControl::GraphicChildAt(TPoint p) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    auto* g = dynamic_cast<TGraphicControl*>(*it);
    if (g && g->Visible() && g->Enabled() && g->BoundsRect().Contains(p)) return g;
  }
  return nullptr;
}

void TWinControl::MouseMessage(TMessage& m) {
  const TPoint p{LoSigned(m.LParam), HiSigned(m.LParam)};
  const auto shift = TShiftState(m.WParam);
  if (m.Msg == WM_MOUSELEAVE) {
    if (mouseControl_ && mouseControl_ != this) mouseControl_->MouseLeave();
    if (mouseControl_) MouseLeave();
    mouseControl_ = nullptr;
    return;
  }
  TControl* under = GraphicChildAt(p);
  if (!under) under = this;
  // Enter and leave follow the pointer, also while a press holds the capture.
  if (under != mouseControl_) {
    if (mouseControl_ && mouseControl_ != this) mouseControl_->MouseLeave();
    if (!mouseControl_) MouseEnter();
    mouseControl_ = under;
    if (under != this) under->MouseEnter();
  }
  TControl* target = captureControl_ ? captureControl_ : under;
  const TPoint local = target == this ? p : TPoint{p.X - target->Left(), p.Y - target->Top()};
  const TMouseButton button = ButtonOfMessage(m.Msg);
  switch (m.Msg) {
    case WM_MOUSEMOVE:
      target->MouseMove(shift, local.X, local.Y);
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (target != this && !captureControl_) {
        captureControl_ = target;
        if (native_) native_->SetCapture(true);
      }
      target->MouseDown(button, shift, local.X, local.Y);
      break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
      target->DblClick();
      target->MouseDown(button, shift, local.X, local.Y);
      break;
    default:  // button up
      if (captureControl_) {
        captureControl_ = nullptr;
        if (native_) native_->SetCapture(false);
      }
      target->MouseUp(button, shift, local.X, local.Y);
  }
}

void TWinControl::NativePaint(CanvasImpl& impl, const TRect& dirty) {
  TCanvas canvas(impl, {0, 0}, dirty.Intersect(ClientRect()));
  PaintWindow(canvas);
}

void TWinControl::PaintWindow(TCanvas& canvas) {
  if (PaintsBackground()) {
    canvas.Brush.Color = color_;
    canvas.FillRect(ClientRect());
  }
  for (TControl* c : controls_) {
    auto* g = dynamic_cast<TGraphicControl*>(c);
    if (g && g->Visible()) g->PaintOn(canvas.Sub(g->BoundsRect()));
  }
}

bool TWinControl::SetDesignProperty(const String& name, const DesignValue& v) {
  if (name == "TabOrder") {
    tabOrder_ = v.AsInt();
    return true;
  }
  return TControl::SetDesignProperty(name, v);
}

}  // namespace ui
