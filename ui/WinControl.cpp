// The windowed controls: their native windows, children, layout and properties.
#include <algorithm>
#include <utility>

#include "ui/Control.h"
#include "ui/DesignScale.h"
#include "ui/platform/Platform.h"

namespace ui {

// The backend's side of a control: what it reports goes to the window procedure.
class TWinControl::Bridge final : public NativeHost {
 public:
  explicit Bridge(TWinControl& control) : control_(control) {}
  void NativeMessage(TMessage& message) override { control_.WindowProc(message); }
  void NativePaint(CanvasImpl& canvas, const TRect& dirty) override {
    control_.NativePaint(canvas, dirty);
  }
  void NativeDensityChanged(int pixelsPerInch, const TRect& suggested) override {
    control_.DensityChanged(pixelsPerInch, suggested);
  }

 private:
  TWinControl& control_;
};

TWinControl::TWinControl(TComponent* owner)
    : TControl(owner), host_(std::make_unique<Bridge>(*this)) {
  WindowProc = [this](TMessage& m) { WndProc(m); };
}

TWinControl::~TWinControl() {
  if (captureHolder_ == this) captureHolder_ = nullptr;
  // Detach children first so they do not call back into a half-destroyed parent.
  for (TControl* c : std::vector<TControl*>(controls_)) c->SetParent(nullptr);
  native_.reset();
}

NativeHandle TWinControl::Handle() const {
  return native_ ? native_->Handle() : nullptr;
}

NativeHost& TWinControl::Host() {
  return *host_;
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
  return CurrentPlatform().CreateNativeWindow(Host(), parent, CreateParams());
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
void TWinControl::ChangeScale(int fromPpi, int toPpi) {
  TControl::ChangeScale(fromPpi, toPpi);
  const auto rescale = [&](int v) { return RescaleLength(v, fromPpi, toPpi); };
  const TPadding p = padding_;
  padding_ = {rescale(p.Left), rescale(p.Top), rescale(p.Right), rescale(p.Bottom)};
  for (TControl* c : std::vector<TControl*>(controls_)) c->ChangeScale(fromPpi, toPpi);
  AlignControls();
}
bool TWinControl::SetDesignProperty(const String& name, const DesignValue& v) {
  if (SetDesignField(name, v, {{"TabOrder", &tabOrder_}, {"TabStop", &tabStop_}})) return true;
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
