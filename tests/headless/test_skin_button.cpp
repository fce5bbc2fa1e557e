#include "controls/MyImage.h"
#include "tests/support/HeadlessFixture.h"

using controls::MouseStep;
using controls::Presses;
using controls::Skin;
using controls::SkinAfter;
using controls::SkinButtonClicks;
using controls::TGraphicControl1;
using testing_support::HeadlessTest;
using namespace ui;

TEST(SkinButtonClickArea, IncludesBothFarEdgesOfTheNormalSkin) {
  struct Case {
    TMouseButton button;
    bool handler;
    int x, y;
    bool clicks;
  };
  const Case cases[] = {
      {TMouseButton::mbLeft, true, 30, 30, true},   {TMouseButton::mbLeft, true, 0, 0, true},
      {TMouseButton::mbLeft, true, 31, 10, false},  {TMouseButton::mbLeft, true, 10, -1, false},
      {TMouseButton::mbLeft, true, -1, 10, false},  {TMouseButton::mbRight, true, 10, 10, false},
      {TMouseButton::mbLeft, false, 10, 10, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SkinButtonClicks(c.button, c.handler, c.x, c.y, 30, 30), c.clicks)
        << c.x << "," << c.y;
}

// Both buttons follow one rule; they differ only in which presses show the pressed skin.
TEST(SkinButtonStates, EachMouseStepShowsItsSkinAndOnlyTheLeftPressCountsForTheThreeState) {
  struct Case {
    MouseStep step;
    TMouseButton button;
    Presses presses;
    std::optional<Skin> shown;
  };
  using enum MouseStep;
  constexpr auto L = TMouseButton::mbLeft, R = TMouseButton::mbRight, M = TMouseButton::mbMiddle;
  const Case cases[] = {
      {Enter, L, Presses::LeftOnly, Skin::Over},    {Leave, L, Presses::LeftOnly, Skin::Normal},
      {Press, L, Presses::LeftOnly, Skin::Down},    {Press, R, Presses::LeftOnly, std::nullopt},
      {Press, M, Presses::LeftOnly, std::nullopt},  {Release, L, Presses::LeftOnly, Skin::Over},
      {Release, R, Presses::LeftOnly, Skin::Over},  {Enter, L, Presses::AnyButton, Skin::Over},
      {Leave, L, Presses::AnyButton, Skin::Normal}, {Press, L, Presses::AnyButton, Skin::Down},
      {Press, R, Presses::AnyButton, Skin::Down},   {Press, M, Presses::AnyButton, Skin::Down},
      {Release, R, Presses::AnyButton, Skin::Over}, {Release, M, Presses::AnyButton, Skin::Over},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SkinAfter(c.step, c.button, c.presses), c.shown)
        << int(c.step) << " button " << int(c.button) << " presses " << int(c.presses);
}

namespace {
TBitmap Solid(int w, int h, std::uint32_t rgb) {
  Pixels p;
  p.width = w;
  p.height = h;
  p.argb.assign(std::size_t(w) * h, 0xFF000000u | rgb);
  TBitmap b;
  b.SetPixels(p);
  return b;
}
}  // namespace

class SkinButtonTest : public HeadlessTest {
 protected:
  void SetUp() override {
    app_ = std::make_unique<TApplication>();
    form_ = new TForm(app_.get());
    form_->SetBounds(0, 0, 100, 100);
    form_->CreateHandles();
    form_->Show();
    button_ = new TGraphicControl1(form_);
    button_->SetParent(form_);
    button_->SetBounds(10, 10, 40, 40);  // larger than its 30 x 30 skins
    const TBitmap normal = Solid(30, 30, 0x0000FF), over = Solid(30, 30, 0x00FF00);
    button_->SetSkinNormal(&normal);
    button_->SetSkinOver(&over);
    button_->SetSkinDown(&normal);
    button_->OnClick = [this](TObject*) { ++clicks_; };
    Native(*form_).Render();
  }
  // The colour drawn at the button's top-left pixel.
  Rgb Shown() { return Native(*form_).Surface().At(10, 10) & 0xFFFFFF; }
  void Mouse(std::uint32_t msg, int x, int y) {
    form_->Perform(msg, msg == WM_LBUTTONDOWN ? std::uintptr_t(MK_LBUTTON) : 0u,
                   MakeLParam(x + 10, y + 10));
  }

  TForm* form_ = nullptr;
  TGraphicControl1* button_ = nullptr;
  int clicks_ = 0;
};

TEST_F(SkinButtonTest, ImagesFollowTheMouseAndOnlyALeftReleaseOnTheSkinClicks) {
  EXPECT_EQ(Shown(), 0x0000FFu);
  Mouse(WM_MOUSEMOVE, 5, 5);
  EXPECT_EQ(Shown(), 0x00FF00u);  // over
  Mouse(WM_LBUTTONDOWN, 5, 5);
  EXPECT_EQ(Shown(), 0x0000FFu);  // pressed equals normal
  Mouse(WM_LBUTTONUP, 30, 30);
  EXPECT_EQ(Shown(), 0x00FF00u);
  EXPECT_EQ(clicks_, 1);
  // Inside the control but outside its skin: no click.
  Mouse(WM_LBUTTONDOWN, 35, 35);
  Mouse(WM_LBUTTONUP, 35, 35);
  EXPECT_EQ(clicks_, 1);
  // A right press draws nothing; its release draws the over image and never clicks.
  Mouse(WM_RBUTTONDOWN, 5, 5);
  Mouse(WM_RBUTTONUP, 5, 5);
  EXPECT_EQ(clicks_, 1);
  // Released outside after a press on it: the over image stays, no click.
  Mouse(WM_LBUTTONDOWN, 5, 5);
  Mouse(WM_LBUTTONUP, 60, 60);
  EXPECT_EQ(clicks_, 1);
  EXPECT_EQ(Shown(), 0x00FF00u);
  // A repaint shows the normal image whatever the mouse does.
  Native(*form_).Render();
  EXPECT_EQ(Shown(), 0x0000FFu);
  // Leaving the form draws the normal image.
  Mouse(WM_MOUSEMOVE, 5, 5);
  form_->Perform(WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(Shown(), 0x0000FFu);
}

TEST_F(SkinButtonTest, OnlyTheNormalSkinRepaintsAndNullKeepsThePicture) {
  const int before = Native(*form_).Invalidations();
  const TBitmap red = Solid(30, 30, 0xFF0000);
  button_->SetSkinOver(&red);
  button_->SetSkinDown(&red);
  EXPECT_EQ(Native(*form_).Invalidations(), before);
  button_->SetSkinNormal(&red);
  EXPECT_GT(Native(*form_).Invalidations(), before);
  button_->SetSkinNormal(nullptr);
  EXPECT_EQ(button_->SkinNormal()->Width(), 30);
}
