#include "ui/Form.h"

#include "ui/Application.h"
#include "ui/DesignScale.h"
#include "ui/DialogKeys.h"
#include "ui/StdCtrls.h"
#include "ui/platform/Platform.h"

namespace ui {

TForm::TForm(TComponent* owner)
    : TWinControl(owner), pixelsPerInch_(CurrentPlatform().PixelsPerInch()) {
  visible_ = false;
}

void TForm::ChangeDensity(int pixelsPerInch, std::optional<TRect> suggested) {
  if (pixelsPerInch <= 0) return;
  const int from = pixelsPerInch_;
  const TRect before = BoundsRect();
  if (pixelsPerInch != from) {
    pixelsPerInch_ = pixelsPerInch;
    minSize_ = {RescaleLength(minSize_.cx, from, pixelsPerInch),
                RescaleLength(minSize_.cy, from, pixelsPerInch)};
    if (NativeForm* form = NativeFormOf()) form->SetMinSize(minSize_);
    ChangeScale(from, pixelsPerInch);
  }
  const TRect target = suggested ? *suggested
                                 : Bounds(before.Left, before.Top,
                                          RescaleLength(before.Width(), from, pixelsPerInch),
                                          RescaleLength(before.Height(), from, pixelsPerInch));
  SetBounds(target.Left, target.Top, target.Width(), target.Height());
  AlignControls();
  Invalidate();
}

int TForm::Left() const {
  return BoundsRect().Left;
}
int TForm::Top() const {
  return BoundsRect().Top;
}

TRect TForm::BoundsRect() const {
  // The user may have moved or resized the window behind our back.
  return Native() ? Native()->GetBounds() : bounds_;
}

void TForm::SetClientSize(int width, int height) {
  SetBounds(Left(), Top(), width, height);
}

// A minimum of zero or less sets no limit. With a minimum width of 300, a request for 200 becomes
// 300 and one for 400 stays.
void TForm::ApplyMinSize(int& width, int& height) const {
  if (minSize_.cx > 0 && width < minSize_.cx) width = minSize_.cx;
  if (minSize_.cy > 0 && height < minSize_.cy) height = minSize_.cy;
}

void TForm::SetBounds(int left, int top, int width, int height) {
  ApplyMinSize(width, height);
  const TRect before = BoundsRect();
  bounds_ = before;
  TWinControl::SetBounds(left, top, width, height);
  // A plain move raises no event. The size compared is the one after the minimum was applied, so
  // asking for 200 on a form already at its minimum of 300 raises none either.
  if (before.Width() != width || before.Height() != height) {
    if (OnResize) OnResize(this);
  }
}

void TForm::SetVisible(bool visible) {
  if (visible && !shownOnce_) {
    shownOnce_ = true;
    // Laid out at the main monitor's density; the window may be on another.
    if (NativeForm* form = NativeFormOf(); form && form->PixelsPerInch() != pixelsPerInch_)
      ChangeDensity(form->PixelsPerInch(), std::nullopt);
    const TSize screen = CurrentPlatform().ScreenSize();
    TRect area{0, 0, screen.cx, screen.cy};
    if (position_ == TPosition::poWorkAreaCenter) {
      const TRect work = CurrentPlatform().WorkArea();
      if (!work.IsEmpty()) area = work;
    }
    if (position_ != TPosition::poDesigned) {
      const TRect r = BoundsRect();
      SetBounds(area.Left + (area.Width() - r.Width()) / 2,
                area.Top + (area.Height() - r.Height()) / 2, r.Width(), r.Height());
    }
  }
  const bool hiding = !visible && Visible();
  TWinControl::SetVisible(visible);
  if (visible && Native()) Native()->BringToFront();
  if (hiding) PurgePictures();
}

// A hidden window's skins are decoded again when it is next painted: the launcher stays hidden
// behind the game for the whole session, and its background alone is megabytes.
void TForm::PurgePictures() {
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* image = dynamic_cast<TImage*>(Components(i))) image->Picture().Purge();
}

void TForm::Show() {
  SetVisible(true);
  // CanFocus requires the control and its parents to be visible, so this has to follow SetVisible.
  FocusOnShow(*this);
}

void TForm::Close() {
  // Only ends the loop here; ShowModal hides the form once RunModal has returned.
  if (modal_ && NativeFormOf()) {
    NativeFormOf()->EndModal();
    return;
  }
  if (Application && Application->MainForm() == this)
    Application->Terminate();
  else
    Hide();
}

int TForm::ShowModal() {
  Show();
  modal_ = true;
  if (NativeForm* form = NativeFormOf()) {
    // A local that outlives the form, so the check after the loop reads no member of a destroyed
    // object.
    const auto life = life_.Watch();
    form->RunModal();
    if (life.expired()) return 0;  // destroyed by a handler of the modal loop
  }
  modal_ = false;
  Hide();
  return 0;
}

void TForm::SetWindowState(TWindowState state) {
  windowState_ = state;
  if (NativeForm* form = NativeFormOf()) form->SetWindowState(state);
}

void TForm::SetCursor(TCursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  if (NativeForm* form = NativeFormOf()) form->SetCursor(cursor);
}

TWindowState TForm::WindowState() const {
  // The user may have minimised or restored the window through the system.
  const NativeForm* form = NativeFormOf();
  return form ? form->WindowState() : windowState_;
}

void TForm::SetOwnTaskBarButton(bool own) {
  if (own == ownTaskBarButton_) return;
  ownTaskBarButton_ = own;
  if (NativeForm* form = NativeFormOf()) form->SetOwner(OwnerHandle(), own);
}

NativeHandle TForm::OwnerHandle() const {
  // The main form must not own itself, and before there is a main form nothing can be the owner.
  if (ownTaskBarButton_ || !Application || !Application->MainForm() ||
      Application->MainForm() == this)
    return nullptr;
  return Application->MainForm()->Handle();
}

NativeForm* TForm::NativeFormOf() const {
  // CreateNative made it as a form.
  return static_cast<NativeForm*>(Native());
}

std::shared_ptr<NativeWindow> TForm::CreateNative(NativeWindow*) {
  return CurrentPlatform().CreateNativeForm(Host(), CreateParams());
}

void TForm::SetFocusedControl(TWinControl* control) {
  // Remembered even when the control is not showing yet; FocusOnShow then gives it the focus when
  // the form is shown.
  activeControl_ = control;
  if (control && control->Showing()) control->SetFocus();
}

void TForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

NativeStyle TForm::CreateParams() {
  NativeStyle s{NativeKind::Form};
  s.borderless = borderStyle_ == TFormBorderStyle::bsNone;
  s.dialogFrame = borderStyle_ == TFormBorderStyle::bsDialog;
  s.minSize = minSize_;
  s.owner = OwnerHandle();
  s.appWindow = ownTaskBarButton_;
  return s;
}

void TForm::InitNative() {
  TWinControl::InitNative();
  if (transparentColor_) NativeFormOf()->SetColorKey(ColorToRgb(transparentColorValue_));
  if (windowState_ != TWindowState::wsNormal) NativeFormOf()->SetWindowState(windowState_);
  if (cursor_ != crDefault) NativeFormOf()->SetCursor(cursor_);
}

void TForm::WndProc(TMessage& message) {
  switch (message.Msg) {
    // The message does not go on to the base class: Close decides between ending the modal loop,
    // ending the application and hiding.
    case WM_CLOSE:
      Close();
      return;
    // A drag of the left or top edge arrives as a move and then a size; the move already
    // brings the new size, so either message may be the one that reports the resize.
    case WM_MOVE:
    case WM_SIZE: {
      // Taken from bounds_, which still has the size known before the message. BoundsRect would
      // ask the native window, which may have the new size already, and the change would be
      // missed.
      const TRect before = bounds_;
      TWinControl::WndProc(message);
      if (before.Width() != bounds_.Width() || before.Height() != bounds_.Height())
        if (OnResize) OnResize(this);
      return;
    }
    default:
      TWinControl::WndProc(message);
  }
}

bool TForm::SetDesignProperty(const String& name, const DesignValue& v) {
  static constexpr std::pair<const char*, TFormBorderStyle> kBorderStyles[] = {
      {"bsNone", TFormBorderStyle::bsNone},
      {"bsDialog", TFormBorderStyle::bsDialog},
      {"bsSizeable", TFormBorderStyle::bsSizeable}};
  static constexpr std::pair<const char*, TPosition> kPositions[] = {
      {"poScreenCenter", TPosition::poScreenCenter},
      {"poWorkAreaCenter", TPosition::poWorkAreaCenter},
      {"poDesigned", TPosition::poDesigned}};
  if (SetDesignField(name, v,
                     {{"TransparentColor", &transparentColor_},
                      {"TransparentColorValue", DesignColor{&transparentColorValue_}},
                      {"Constraints.MinWidth", &minSize_.cx},
                      {"Constraints.MinHeight", &minSize_.cy}}))
    return true;
  if (name == "BorderStyle") {
    borderStyle_ = DesignChoice(v, kBorderStyles, "border style");
  } else if (name == "Position") {
    position_ = DesignChoice(v, kPositions, "position");
  } else if (name == "ClientWidth") {
    SetWidth(v.AsInt());
  } else if (name == "ClientHeight") {
    SetHeight(v.AsInt());
  } else if (name == "OwnTaskBarButton") {
    SetOwnTaskBarButton(v.AsBool());
  } else if (name == "Scaled") {
    v.AsBool();  // designed at 96 dpi; the loader lays every length out at the form's density
  } else {
    return TWinControl::SetDesignProperty(name, v);
  }
  return true;
}

bool TForm::SetDesignEvent(const String& name, const std::any& handler) {
  if (name == "OnCreate") {
    // The handler must hold exactly this function type; otherwise any_cast throws, which the form
    // loader reports as a wrong signature.
    OnCreate = std::any_cast<TNotifyEvent>(handler);
    return true;
  }
  if (name == "OnResize") {
    OnResize = std::any_cast<TNotifyEvent>(handler);
    return true;
  }
  return TWinControl::SetDesignEvent(name, handler);
}

}  // namespace ui
