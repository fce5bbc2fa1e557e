#include "platform/headless/HeadlessWindow.h"

#include <algorithm>

#include "platform/headless/HeadlessPlatform.h"
#include "ui/graphics/PixelCanvas.h"

namespace headless {

namespace {
HeadlessWindow* focused = nullptr;
}

HeadlessWindow::HeadlessWindow(HeadlessPlatform& platform, NativeHost& host, HeadlessWindow* parent,
                               const NativeStyle& style)
    : NativeForm(style.kind, "headless"),
      platform_(platform),
      host_(host),
      parent_(parent),
      style_(style),
      pixelsPerInch_(platform.PixelsPerInch()) {
  platform_.Register(this);
}

void HeadlessWindow::MoveToDensity(int pixelsPerInch, const TRect& suggested) {
  pixelsPerInch_ = pixelsPerInch;
  host_.NativeDensityChanged(pixelsPerInch, suggested);
}

void HeadlessWindow::AskToClose() {
  platform_.Report(Handle(), [](NativeHost& host) { host.NativeCloseRequested(); });
}

void HeadlessWindow::UserSetBounds(const TRect& r) {
  const TRect before = bounds_;
  bounds_ = r;
  if (r.Left != before.Left || r.Top != before.Top)
    platform_.Report(Handle(),
                     [at = TPoint{r.Left, r.Top}](NativeHost& host) { host.NativeMoved(at); });
  if (r.Width() != before.Width() || r.Height() != before.Height())
    platform_.Report(Handle(), [size = TSize{r.Width(), r.Height()}](NativeHost& host) {
      host.NativeResized(size);
    });
}

HeadlessWindow::~HeadlessWindow() {
  if (focused == this) focused = nullptr;
  platform_.Unregister(this);
}

void HeadlessWindow::SetText(const String& text) {
  text_ = text;
}

void HeadlessWindow::SetFocus() {
  focused = this;
}
bool HeadlessWindow::Focused() const {
  return focused == this;
}
HeadlessWindow* HeadlessWindow::FocusedWindow() {
  return focused;
}

void HeadlessWindow::BringToFront() {
  // The newest registered window is the front-most.
  platform_.Unregister(this);
  platform_.Register(this);
}

bool HeadlessWindow::IsShowing() const {
  for (const HeadlessWindow* w = this; w; w = w->parent_)
    if (!w->visible_) return false;
  return true;
}

TPoint HeadlessWindow::ScreenOrigin() const {
  TPoint p;
  for (const HeadlessWindow* w = this; w; w = w->parent_) {
    p.X += w->bounds_.Left;
    p.Y += w->bounds_.Top;
  }
  return p;
}

void HeadlessWindow::SetWindowState(TWindowState state) {
  const bool restored = state_ == TWindowState::wsMinimized && state == TWindowState::wsNormal;
  state_ = state;
  if (restored && visible_) BringToFront();
}

void HeadlessWindow::SetOwner(NativeHandle owner, bool appWindow) {
  style_.owner = owner;
  style_.appWindow = appWindow;
}

HeadlessWindow* HeadlessWindow::Owner() const {
  return style_.owner ? platform_.Find(style_.owner) : nullptr;
}

bool HeadlessWindow::IsMinimized() const {
  for (const HeadlessWindow* w = this; w; w = w->Owner())
    if (w->state_ == TWindowState::wsMinimized) return true;
  return false;
}

bool HeadlessWindow::HasTaskbarButton() const {
  return style_.kind == NativeKind::Form && (!style_.owner || style_.appWindow);
}

void HeadlessWindow::BeginSystemDrag(WindowPart part) {
  platform_.RecordDrag(this, part);
}

void HeadlessWindow::RunModal() {
  // The nested loop handles what tests posted before showing the dialog, then returns: a
  // headless loop never waits for input that cannot come.
  modal_ = true;
  const auto life = life_.Watch();
  platform_.ProcessMessages();
  if (!life.expired()) modal_ = false;
}

std::unique_ptr<CanvasImpl> HeadlessWindow::CreateCanvas() {
  if (surface_.width != bounds_.Width() || surface_.height != bounds_.Height()) Render();
  return std::make_unique<PixelCanvas>(surface_);
}

const Pixels& HeadlessWindow::Render() {
  surface_.width = std::max(0, bounds_.Width());
  surface_.height = std::max(0, bounds_.Height());
  surface_.argb.assign(std::size_t(surface_.width) * surface_.height, 0xFF000000u | color_);
  PixelCanvas canvas(surface_);
  host_.NativePaint(canvas, {0, 0, surface_.width, surface_.height});
  return surface_;
}

void HeadlessWindow::Type(const String& text) {
  text_ = text;
  host_.NativeTextChanged(Handle());
}

void HeadlessWindow::Press() {
  if (style_.kind == NativeKind::CheckBox) checked_ = !checked_;
  host_.NativeClicked(Handle());
}

}  // namespace headless
