// The windowed controls' window procedure: mouse input for their windowless children, and
// painting.
#include <utility>

#include "ui/Control.h"
#include "ui/platform/Platform.h"

namespace ui {

TWinControl* TWinControl::captureHolder_ = nullptr;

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
void ReleaseCapture() {
  TWinControl* holder = std::exchange(TWinControl::captureHolder_, nullptr);
  if (!holder) return;
  holder->captureControl_ = nullptr;
  if (holder->native_) holder->native_->SetCapture(false);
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
        captureHolder_ = this;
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
        if (captureHolder_ == this) captureHolder_ = nullptr;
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
}  // namespace ui
