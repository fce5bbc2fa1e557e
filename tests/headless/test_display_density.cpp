// The windows on a monitor of another density: each designed length times the scale,
// truncated after scaling, and a window moved between monitors laid out again.
#include "tests/support/HeadlessFixture.h"
#include "ui/ControlCanvas.h"
#include "ui/DesignScale.h"

using testing_support::HeadlessTest;
using namespace ui;

namespace {

// A box as designed; Scaled gives it at a density.
struct DesignedBox {
  const char* name;
  int left, top, width, height;
  TRect At(int ppi) const {
    return Bounds(ScaleDesigned(left, ppi), ScaleDesigned(top, ppi), ScaleDesigned(width, ppi),
                  ScaleDesigned(height, ppi));
  }
};

const DesignedBox kLauncherBoxes[] = {
    {"Panel1", 370, 195, 675, 360},        {"WebBrowser1", -3, -2, 681, 366},
    {"Panel_CloseBtn", 1050, 60, 36, 36},  {"GraphicControl11", 0, 0, 36, 36},
    {"Btn_YXGW_Panel", 370, 104, 130, 60}, {"GraphicControl12", 0, 0, 130, 60},
    {"Btn_KSCZ_Panel", 500, 104, 130, 60}, {"Panel2", 785, 104, 130, 60},
    {"Panel3", 915, 104, 130, 60},         {"Edit1", 120, 584, 366, 21},
    {"Button1", 492, 582, 75, 25},
};

const DesignedBox kCacheDialogBoxes[] = {
    {"CheckBox2", 184, 32, 137, 17}, {"CheckBox1", 23, 32, 145, 17},  {"Edit1", 24, 160, 161, 27},
    {"Button1", 191, 156, 120, 35},  {"ListBox1", 24, 203, 287, 106},
};

// Records the density of the canvas it is painted with.
class DensityProbe : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  void Paint() override { painted = Canvas().PixelsPerInch(); }
  int painted = 0;
};

void ExpectLauncherAt(const TForm1& form, int ppi) {
  EXPECT_EQ(form.PixelsPerInch(), ppi);
  EXPECT_EQ(form.Width(), ScaleDesigned(1134, ppi));
  EXPECT_EQ(form.Height(), ScaleDesigned(691, ppi));
  for (const DesignedBox& b : kLauncherBoxes) {
    const auto* c = dynamic_cast<const TControl*>(form.FindComponent(b.name));
    ASSERT_NE(c, nullptr) << b.name;
    EXPECT_EQ(c->BoundsRect(), b.At(ppi)) << b.name << " at " << ppi;
  }
  EXPECT_EQ(form.Font().Height, ScaleDesigned(-11, ppi));
  EXPECT_EQ(form.Label1->Font().Height, ScaleDesigned(-11, ppi));
}

}  // namespace

class DisplayDensityTest : public HeadlessTest, public ::testing::WithParamInterface<int> {
 protected:
  int S(int designed) const { return ScaleDesigned(designed, GetParam()); }
  // A 4K monitor, so that the game window's minimum size does not bind at any density.
  void StartAtDensity(int channel = 15) {
    platform().SetScreenSize({3840, 2160});
    platform().SetWorkArea({0, 0, 3840, 2100});
    platform().SetPixelsPerInch(GetParam());
    StartClient(channel);
  }
  void StartGame() {
    StartAtDensity();
    HandOverGame(15, "http://game.example/play");
  }
};

INSTANTIATE_TEST_SUITE_P(Scales, DisplayDensityTest, ::testing::Values(120, 144, 168, 192),
                         [](const auto& info) { return std::to_string(info.param) + "dpi"; });

TEST_P(DisplayDensityTest, LauncherLayoutHolesAndCloseButton) {
  StartAtDensity();
  ExpectLauncherAt(*Form1, GetParam());
  EXPECT_EQ(Form1->Left(), (3840 - S(1134)) / 2);
  EXPECT_EQ(Form1->Top(), (2160 - S(691)) / 2);
  const TPoint o{Form1->Left(), Form1->Top()};
  // The edges that resize, as wide as designed times the scale.
  const int right = o.X + Form1->Width() - 1;
  EXPECT_EQ(Form1->Perform(WM_NCHITTEST, 0, MakeLParam(right - S(2) + 1, o.Y + S(400))), HTRIGHT);
  EXPECT_EQ(Form1->Perform(WM_NCHITTEST, 0, MakeLParam(right - S(2) - 1, o.Y + S(400))), HTCAPTION);
  // The skin's holes are where they are designed, scaled.
  EXPECT_EQ(platform().ClickAt({o.X + S(5), o.Y + S(5)}), nullptr);
  EXPECT_EQ(platform().ClickAt({o.X + S(1133), o.Y + S(690)}), nullptr);
  EXPECT_EQ(platform().ClickAt({o.X + S(120), o.Y + S(400)}), &Native(*Form1));
  app_->Run();
  // The close button's whole designed area, scaled, ends the client.
  const TPoint nearCorner = Form1->GraphicControl11->ClientToScreen({S(35), S(35)});
  EXPECT_EQ(platform().ClickAt(nearCorner), &Native(*Form1->Panel_CloseBtn));
  app_->Run();
  EXPECT_TRUE(app_->Terminated());
}

TEST_P(DisplayDensityTest, GameWindowTitleBarButtonsAndPage) {
  StartGame();
  // 80 % of the work area, which is in physical pixels: the same at every density.
  EXPECT_EQ(Form2->Width(), 3072);
  EXPECT_EQ(Form2->Height(), 1680);
  EXPECT_EQ(Native(*Form2).Style().minSize, (TSize{S(800), S(600)}));
  const int barWidth = 3072 - 2 * S(2);
  const struct {
    TControl* control;
    TRect bounds;
  } boxes[] = {
      {Form2->Panel1, Bounds(S(2), S(2), barWidth, S(30))},
      {Form2->Panel3, Bounds(barWidth - S(5) - S(124), 0, S(124), S(30))},
      {Form2->Panel4, Bounds(0, 0, S(273), S(30))},
      {Form2->Panel2, Bounds(S(2), S(2) + S(30), barWidth, 1680 - 2 * S(2) - S(30))},
      {Form2->GraphicControl14, Bounds(0, 0, S(30), S(30))},
      {Form2->GraphicControl13, Bounds(S(31), 0, S(30), S(30))},
      {Form2->GraphicControl12, Bounds(S(62), 0, S(30), S(30))},
      {Form2->GraphicControl11, Bounds(S(93), 0, S(30), S(30))},
      {Form2->Image1, Bounds(0, 0, S(146), S(30))},
      {Form2->WebBrowser1, Bounds(S(-3), S(-3), barWidth + S(6), 1680 - 2 * S(2) - S(30) + S(6))},
  };
  for (const auto& b : boxes) EXPECT_EQ(b.control->BoundsRect(), b.bounds) << b.control->Name;
  // The caption is the title bar's designed height, scaled.
  const int top = Form2->Top(), mid = Form2->Left() + 1500;
  EXPECT_EQ(Form2->Perform(WM_NCHITTEST, 0, MakeLParam(mid, top + S(30))), HTCAPTION);
  EXPECT_EQ(Form2->Perform(WM_NCHITTEST, 0, MakeLParam(mid, top + S(30) + 1)), HTCLIENT);
  // The maximise button, pressed near its far corner, fills the work area.
  platform().ClickAt(Form2->GraphicControl12->ClientToScreen({S(29), S(29)}));
  app_->Run();
  EXPECT_EQ(Form2->BoundsRect(), (TRect{0, 0, 3840, 2100}));
  EXPECT_TRUE(Form2->GraphicControl15->Visible());
}

TEST_P(DisplayDensityTest, CacheDialogSizeFontAndPlace) {
  StartGame();
  EXPECT_EQ(Form3->Width(), S(330));
  EXPECT_EQ(Form3->Height(), S(337));
  EXPECT_EQ(Form3->Font().Height, S(-16));
  EXPECT_EQ(Form3->ListBox1->ItemHeight(), S(19));
  EXPECT_EQ(Native(*Form3->ListBox1).ItemHeight(), S(19));
  for (const DesignedBox& b : kCacheDialogBoxes) {
    const auto* c = dynamic_cast<const TControl*>(Form3->FindComponent(b.name));
    ASSERT_NE(c, nullptr) << b.name;
    EXPECT_EQ(c->BoundsRect(), b.At(GetParam())) << b.name;
  }
  Form2->N3Click(nullptr);
  EXPECT_EQ(Form3->Left(), Form2->Left() + Form2->Width() - S(360));
  EXPECT_EQ(Form3->Top(), Form2->Top() + S(50));
}

TEST_P(DisplayDensityTest, PicturesArePaintedForTheFormsDensity) {
  StartAtDensity();
  auto* probe = new DensityProbe(Form1);
  probe->SetParent(Form1);
  probe->SetBounds(0, 0, 10, 10);
  Native(*Form1).Render();
  EXPECT_EQ(probe->painted, GetParam());
  EXPECT_EQ(TControlCanvas(*Form2->Panel1).PixelsPerInch(), GetParam());
}

TEST_P(DisplayDensityTest, AWindowMovedToAnotherMonitorIsLaidOutForIt) {
  platform().SetScreenSize({3840, 2160});
  platform().SetWorkArea({0, 0, 3840, 2100});
  StartClient(15);
  ExpectLauncherAt(*Form1, 96);
  const int ppi = GetParam();
  const int paintsBefore = Native(*Form1).Invalidations();
  Native(*Form1).MoveToDensity(ppi, Bounds(100, 80, S(1134), S(691)));
  ExpectLauncherAt(*Form1, ppi);
  EXPECT_EQ(Form1->BoundsRect(), Bounds(100, 80, S(1134), S(691)));
  EXPECT_GT(Native(*Form1).Invalidations(), paintsBefore);
  // And back: exactly as designed again.
  Native(*Form1).MoveToDensity(96, Bounds(100, 80, 1134, 691));
  ExpectLauncherAt(*Form1, 96);

  // The game window: the suggested rectangle, the bar and the page refitted for the density.
  Form1->Hide();
  Form2->Show();
  Native(*Form2).MoveToDensity(ppi, Bounds(50, 60, 2600, 1700));
  EXPECT_EQ(Form2->BoundsRect(), Bounds(50, 60, 2600, 1700));
  EXPECT_EQ(Form2->Panel1->BoundsRect(), Bounds(S(2), S(2), 2600 - 2 * S(2), S(30)));
  EXPECT_EQ(Form2->Panel3->BoundsRect(), Bounds(2600 - 2 * S(2) - S(5) - S(124), 0, S(124), S(30)));
  EXPECT_EQ(Form2->GraphicControl11->BoundsRect(), Bounds(S(93), 0, S(30), S(30)));
  EXPECT_EQ(Form2->WebBrowser1->BoundsRect(),
            Bounds(S(-3), S(-3), 2600 - 2 * S(2) + S(6), 1700 - 2 * S(2) - S(30) + S(6)));
  EXPECT_EQ(Native(*Form2).Style().minSize, (TSize{S(800), S(600)}));
  EXPECT_EQ(Form2->Perform(WM_NCHITTEST, 0, MakeLParam(1000, 60 + S(30))), HTCAPTION);
}

TEST_F(HeadlessTest, TheGameWindowsMinimumSizeIsScaledToo) {
  // 150 % on a 1920 x 1080 screen: 80 % of the work area is lower than the designed minimum
  // height times the scale, which wins, as it did when the system stretched the window.
  platform().SetPixelsPerInch(144);
  StartClient(15);
  EXPECT_EQ(Form2->Width(), 1536);
  EXPECT_EQ(Form2->Height(), 900);
}
