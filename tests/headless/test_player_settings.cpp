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
    Form1->Hide();
    Form2->Show();
    Form2->OpenGameUrl(channel, kGame);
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
