// The player's own settings in the game window: where it was left, the mute key, the zoom.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "settings/PlayerSettings.h"
#include "tests/support/HeadlessFixture.h"

using testing_support::HeadlessTest;
using namespace ui;

namespace {
const String kGame = "http://game.example/play";
}  // namespace

class PlayerSettingsTest : public HeadlessTest {
 protected:
  PlayerSettingsTest() {
    char pattern[] = "/tmp/talvor-player-XXXXXX";
    base_ = mkdtemp(pattern);
    platform().SettingsBase = base_;
    file_ = base_ + "/Talvor-15/settings.ini";
  }
  ~PlayerSettingsTest() override { std::filesystem::remove_all(base_); }
  void WriteFile(const std::string& text) {
    std::filesystem::create_directories(base_ + "/Talvor-15");
    std::ofstream(file_, std::ios::binary) << text;
  }
  std::string FileText() const {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void StartGame(int channel = 15) {
    StartClient(channel);
    HandOverGame(channel, kGame);
  }
  // The player drags the window to r; the move ends when the button is let go.
  void UserMoves(TRect r) {
    Native(*Form2).SetBounds(r);
    platform().Post({Form2->Handle(), WM_MOVE, 0, MakeLParam(r.Left, r.Top)});
    platform().Post({Form2->Handle(), WM_SIZE, 0, MakeLParam(r.Width(), r.Height())});
    platform().ProcessMessages();
    EXPECT_FALSE(std::filesystem::exists(file_)) << "written on a step of the move";
    platform().Post({Form2->Handle(), WM_EXITSIZEMOVE, 0, 0});
    platform().ProcessMessages();
  }
  void Key(std::uintptr_t key, bool ctrl, bool alt = false) {
    platform().SetKeyDown(VK_CONTROL, ctrl);
    platform().SetKeyDown(VK_MENU, alt);
    Deliver({Form2->WebBrowser1->Handle(), WM_KEYDOWN, key, 0});
  }
  std::string base_;
  std::string file_;
};

TEST_F(PlayerSettingsTest, AWindowNobodyMovedWritesNothing) {
  StartGame();
  platform().Post({Form2->Handle(), WM_EXITSIZEMOVE, 0, 0});
  platform().ProcessMessages();
  EXPECT_EQ(Form2->BoundsRect(), Bounds(192, 104, 1536, 832));
  EXPECT_FALSE(std::filesystem::exists(base_ + "/Talvor-15"));
}

TEST_F(PlayerSettingsTest, AMoveAndAModeAreKeptWhenTheyEnd) {
  StartGame();
  UserMoves(Bounds(40, 60, 1200, 700));
  EXPECT_EQ(FileText(), "muted=0\nzoom=100\nwindow=40,60,1200,700\nmaximized=0\n");
  Form2->ApplyWindowMode(1);
  EXPECT_EQ(FileText(), "muted=0\nzoom=100\nwindow=40,60,1200,700\nmaximized=1\n")
      << "maximised keeps the rectangle it restores to";
  Form2->N4Click(nullptr);
  EXPECT_EQ(FileText(), "muted=0\nzoom=100\n") << "重置窗口 forgets the place";
  EXPECT_EQ(Form2->BoundsRect(), Bounds(192, 104, 1536, 832));
}

TEST_F(PlayerSettingsTest, TheWindowOpensWhereItWasLeftOnThatMonitorsDensity) {
  platform().MonitorList = {{{0, 0, 1920, 1040}, 96}, {{1920, 0, 3840, 1040}, 144}};
  const struct {
    const char* what;
    std::string file;
    TRect bounds;
    int pixelsPerInch;
    bool maximized;
  } cases[] = {
      {"on the main monitor", "window=40,60,1200,700\n", Bounds(40, 60, 1200, 700), 96, false},
      {"on the dense one", "window=2000,100,1500,900\n", Bounds(2000, 100, 1500, 900), 144, false},
      {"maximised on the dense one", "window=2000,100,1500,900\nmaximized=1\n",
       Bounds(1920, 0, 1920, 1040), 144, true},
      {"where no monitor is now", "window=5000,100,1500,900\n", Bounds(192, 104, 1536, 832), 96,
       false},
      {"its title bar above the desktop", "window=100,-20,1500,900\n", Bounds(192, 104, 1536, 832),
       96, false},
  };
  for (const auto& c : cases) {
    WriteFile(c.file);
    StartGame();
    EXPECT_EQ(Form2->BoundsRect(), c.bounds) << c.what;
    EXPECT_EQ(Form2->PixelsPerInch(), c.pixelsPerInch) << c.what;
    EXPECT_EQ(Form2->Maximized(), c.maximized) << c.what;
    if (c.maximized) {
      Form2->ApplyWindowMode(0);
      EXPECT_EQ(Form2->Width(), 1536) << "restored on that monitor, 80 % of it";
    }
  }
}

TEST_F(PlayerSettingsTest, F7AndTheMenuMuteTheGameAndTheChoiceIsKept) {
  StartGame();
  const TRect markArea{Form2->Panel3->Left() - 60, 0, Form2->Panel3->Left(), 30};
  const auto mark = [&] {
    const Pixels& bar = Native(*Form2->Panel1).Render();
    std::vector<std::uint32_t> px;
    for (int y = markArea.Top; y < markArea.Bottom; ++y)
      for (int x = markArea.Left; x < markArea.Right; ++x) px.push_back(bar.At(x, y));
    return px;
  };
  const auto plain = mark();
  Deliver({Form2->WebBrowser1->Handle(), WM_KEYDOWN, VK_F7, 0});
  EXPECT_TRUE(platform().Muted);
  EXPECT_TRUE(Form2->N8->Checked);
  EXPECT_EQ(FileText(), "muted=1\nzoom=100\n");
  EXPECT_NE(mark(), plain) << "the title bar says it is muted";
  for (const TMsg& m : platform().DialogMessages)
    EXPECT_NE(m.wParam, std::uintptr_t(VK_F7)) << "F7 reached the page";

  Form2->GraphicControl14Click(nullptr);
  const auto& items = platform().MenusShown().back().items;
  ASSERT_EQ(items.size(), 9u);
  EXPECT_EQ(items[5].caption, "静音");
  EXPECT_EQ(items[5].shortCut, "F7");
  EXPECT_TRUE(items[5].checkable && items[5].checked);
  platform().ChooseMenuItem(5);
  EXPECT_FALSE(platform().Muted);
  EXPECT_FALSE(Form2->N8->Checked);
  EXPECT_EQ(FileText(), "muted=0\nzoom=100\n");
  EXPECT_EQ(mark(), plain);
}

TEST_F(PlayerSettingsTest, AKeptMuteHoldsBeforeAnyBrowserExists) {
  WriteFile("muted=1\n");
  std::vector<bool> mutedAtCreation;
  platform().BrowserCreationFault = [&] { mutedAtCreation.push_back(platform().Muted); };
  StartClient(15);
  EXPECT_EQ(mutedAtCreation, (std::vector<bool>{true, true})) << "the launcher's and the game's";
  EXPECT_TRUE(Form2->N8->Checked);

  // Putting the game away silences it on top; coming back gives the player's choice back.
  HandOverGame(15, kGame);
  for (const bool own : {true, false}) {
    if (own != Form2->N8->Checked) Form2->N8Click(nullptr);
    Form2->N2Click(nullptr);
    EXPECT_TRUE(platform().Muted);
    Form2->TrayIcon1Click(nullptr);
    EXPECT_EQ(platform().Muted, own);
  }
}

TEST_F(PlayerSettingsTest, NoKeptMuteLeavesTheSystemsMuteAlone) {
  platform().Muted = true;  // the player muted the client in the system's mixer last time
  StartGame();
  EXPECT_TRUE(platform().Muted);
  EXPECT_FALSE(Form2->N8->Checked);
}

TEST_F(PlayerSettingsTest, CtrlKeysAndTheWheelStepTheZoomAndOnlyThoseKeysAreTaken) {
  WriteFile("zoom=125\n");
  StartClient(15);
  EXPECT_EQ(Game().PageZoom, 125) << "given before the first load";
  EXPECT_EQ(Game().Requests().size(), 1u);
  HandOverGame(15, kGame);
  const struct {
    const char* what;
    std::uintptr_t key;
    bool ctrl, alt;
    int zoom;
    bool taken;
  } steps[] = {
      {"Ctrl+= (and Ctrl++, the same key)", 0xBB, true, false, 150, true},
      {"Ctrl and keypad +", 0x6B, true, false, 175, true},
      {"Ctrl+-", 0xBD, true, false, 150, true},
      {"Ctrl and keypad -", 0x6D, true, false, 125, true},
      {"Ctrl+0", '0', true, false, 100, true},
      {"Ctrl and keypad 0", 0x60, true, false, 100, true},
      {"= alone is the page's", 0xBB, false, false, 100, false},
      {"Ctrl+Alt+= is the page's", 0xBB, true, true, 100, false},
      {"Ctrl+9 is the page's", '9', true, false, 100, false},
      {"Ctrl+- at the bottom stays there", 0xBD, true, false, 90, true},
  };
  for (const auto& s : steps) {
    const std::size_t before = platform().DialogMessages.size();
    Key(s.key, s.ctrl, s.alt);
    EXPECT_EQ(settings::Player().Get().zoom, s.zoom) << s.what;
    EXPECT_EQ(Game().PageZoom, s.zoom) << s.what;
    EXPECT_EQ(platform().DialogMessages.size() > before, !s.taken) << s.what;
  }
  for (int i = 0; i < 8; ++i) Key(0xBD, true);
  EXPECT_EQ(Game().PageZoom, 50);
  Game().CtrlWheel(2);
  EXPECT_EQ(Game().PageZoom, 67) << "one step a wheel report";
  platform().SetKeyDown(VK_CONTROL, true);
  Deliver({Form2->WebBrowser1->Handle(), WM_MOUSEWHEEL, std::uintptr_t(120) << 16, 0});
  EXPECT_EQ(Game().PageZoom, 75) << "the wheel through the application's hook";
  EXPECT_EQ(FileText(), "zoom=75\nmuted=0\n");

  // Every load gets it again (a control that forgets it with a new document).
  Game().PageZoom = 0;
  Form2->RefreshGame();
  Game().FinishLoad();
  EXPECT_EQ(Game().PageZoom, 75);
}

TEST_F(PlayerSettingsTest, TheZoomMenuChecksTheCurrentStep) {
  StartGame();
  const auto zoomItems = [&] {
    Form2->GraphicControl14Click(nullptr);
    const auto& items = platform().MenusShown().back().items;
    EXPECT_EQ(items[6].caption, "缩放");
    std::string checked;
    for (const NativeMenuItem& i : items[6].items) checked += i.checked ? "x" : ".";
    return checked;
  };
  EXPECT_EQ(zoomItems(), ".x...");
  platform().ChooseMenuItem(10);  // "150%": 缩放 is 6, its items 7 to 11
  EXPECT_EQ(Game().PageZoom, 150);
  EXPECT_EQ(zoomItems(), "...x.");
  platform().DismissMenu();
  Key(0xBB, true);
  EXPECT_EQ(zoomItems(), ".....") << "175 % is between the menu's steps";
}
