#include "ui/Control.h"

#include <algorithm>
#include <utility>

#include "ui/DesignScale.h"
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

namespace {
TWinControl* captureHolder = nullptr;  // the windowed parent whose child took the press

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

void ReleaseCapture() {
  TWinControl* holder = std::exchange(captureHolder, nullptr);
  if (!holder) return;
  holder->captureControl_ = nullptr;
  if (holder->native_) holder->native_->SetCapture(false);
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
  if (!parent_) return;
  // Before the insertion, which may make the native window: it is made with the right font.
  if (parentFont_) ChangeFont(parent_->Font());
  parent_->InsertControl(this);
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
  if (parent_) {
    if (align_ != TAlign::alNone && align_ != TAlign::alCustom) parent_->AlignControls();
    parent_->Invalidate();
  }
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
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
    ChangeFont(f);
  }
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
  else if (name == "Align") {
    const auto align = AlignFromName(v.AsIdent());
    if (!align) throw EResourceError("unknown alignment '" + v.AsIdent() + "'");
    SetAlign(*align);
  } else if (name == "Enabled")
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
  } else if (name == "ParentFont")
    SetParentFont(v.AsBool());
  else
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
  canvas.SetPixelsPerInch(PixelsPerInch());
  draw(canvas);
}

void TGraphicControl::Invalidate() {
  if (Parent()) Parent()->Invalidate();
}

// ---- TWinControl ----

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {
  WindowProc = [this](TMessage& m) { WndProc(m); };
}

TWinControl::~TWinControl() {
  if (captureHolder == this) captureHolder = nullptr;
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
  AlignControls();
}

void TWinControl::SetPadding(const TPadding& padding) {
  padding_ = padding;
  AlignControls();
}

void TWinControl::AlignControls() {
  if (aligning_) return;
  aligning_ = true;
  TRect rest{padding_.Left, padding_.Top, ClientWidth() - padding_.Right,
             ClientHeight() - padding_.Bottom};
  auto place = [&](TAlign which) {
    for (TControl* c : std::vector<TControl*>(controls_)) {
      if (c->Align() != which || !c->Visible()) continue;
      const int w = c->Width(), h = c->Height();
      switch (which) {
        case TAlign::alTop:
          c->SetBounds(rest.Left, rest.Top, rest.Width(), h);
          rest.Top += h;
          break;
        case TAlign::alBottom:
          c->SetBounds(rest.Left, rest.Bottom - h, rest.Width(), h);
          rest.Bottom -= h;
          break;
        case TAlign::alLeft:
          c->SetBounds(rest.Left, rest.Top, w, rest.Height());
          rest.Left += w;
          break;
        case TAlign::alRight:
          c->SetBounds(rest.Right - w, rest.Top, w, rest.Height());
          rest.Right -= w;
          break;
        default:
          c->SetBounds(rest.Left, rest.Top, rest.Width(), rest.Height());
      }
    }
  };
  try {
    for (TAlign a :
         {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient})
      place(a);
  } catch (...) {
    aligning_ = false;
    throw;
  }
  aligning_ = false;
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

void TWinControl::ChangeFont(const TFont& font) {
  font_ = font;
  if (native_) native_->SetFont(font);
  for (TControl* c : controls_)
    if (c->parentFont_) c->ChangeFont(font);
  Invalidate();
}

void TWinControl::Invalidate() {
  if (native_) native_->Invalidate();
}

void TWinControl::Update() {
  if (native_) native_->Update();
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

void TWinControl::SetFocus() {
  if (native_) native_->SetFocus();
}

bool TWinControl::Focused() const {
  return native_ && native_->Focused();
}

std::intptr_t TWinControl::Perform(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
  TMessage m{msg, wParam, lParam, 0};
  WindowProc(m);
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
          const bool resized = r.Width() != bounds_.Width() || r.Height() != bounds_.Height();
          bounds_ = r;
          BoundsChanged();
          if (resized) AlignControls();
        }
      }
      DefaultHandler(message);
      return;
    case WM_SETFOCUS:
      DefaultHandler(message);
      if (OnEnter) OnEnter(this);
      return;
    case WM_PAINT:
      PaintMessage(message);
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
        captureHolder = this;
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
        if (captureHolder == this) captureHolder = nullptr;
        if (native_) native_->SetCapture(false);
      }
      target->MouseUp(button, shift, local.X, local.Y);
  }
}

void TWinControl::NativePaint(CanvasImpl& impl, const TRect& dirty) {
  const TRect clip = dirty.Intersect(ClientRect());
  if (inPaintMessage_) {
    // WM_PAINT came through the window procedure first; this is its default handling.
    TCanvas canvas(impl, {0, 0}, clip);
    PaintWindow(canvas);
    return;
  }
  // Backends that paint without a message: the paint still passes the window procedure, so a
  // replaced WindowProc sees WM_PAINT on every platform.
  paint_ = PaintContext{&impl, clip};
  TMessage m{WM_PAINT, 0, 0, 0};
  try {
    WindowProc(m);
  } catch (...) {
    paint_.reset();
    throw;
  }
  paint_.reset();
}

void TWinControl::PaintMessage(TMessage& message) {
  if (paint_) {
    TCanvas canvas(*paint_->impl, {0, 0}, paint_->dirty);
    PaintWindow(canvas);
    return;
  }
  inPaintMessage_ = true;
  try {
    DefaultHandler(message);
  } catch (...) {
    inPaintMessage_ = false;
    throw;
  }
  inPaintMessage_ = false;
}

void TWinControl::ChangeScale(int fromPpi, int toPpi) {
  TControl::ChangeScale(fromPpi, toPpi);
  const auto rescale = [&](int v) { return RescaleLength(v, fromPpi, toPpi); };
  const TPadding p = padding_;
  padding_ = {rescale(p.Left), rescale(p.Top), rescale(p.Right), rescale(p.Bottom)};
  for (TControl* c : std::vector<TControl*>(controls_)) c->ChangeScale(fromPpi, toPpi);
  AlignControls();
}

void TWinControl::PaintWindow(TCanvas& canvas) {
  // Pictures are drawn for the density the layout is at.
  canvas.SetPixelsPerInch(PixelsPerInch());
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
  if (name == "TabStop") {
    tabStop_ = v.AsBool();
    return true;
  }
  if (name.starts_with("Padding.")) {
    TPadding p = padding_;
    const String side = name.substr(8);
    int* field = side == "Left"     ? &p.Left
                 : side == "Top"    ? &p.Top
                 : side == "Right"  ? &p.Right
                 : side == "Bottom" ? &p.Bottom
                                    : nullptr;
    if (!field) return false;
    *field = v.AsInt();
    SetPadding(p);
    return true;
  }
  return TControl::SetDesignProperty(name, v);
}

bool TWinControl::SetDesignEvent(const String& name, const std::any& handler) {
  if (name == "OnEnter") {
    OnEnter = std::any_cast<TNotifyEvent>(handler);
    return true;
  }
  return TControl::SetDesignEvent(name, handler);
}

}  // namespace ui
