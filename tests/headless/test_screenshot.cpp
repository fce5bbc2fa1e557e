// The screenshot key in the game window: F2 and "截图" put the page's picture on the clipboard
// and save it whole in the pictures folder's "Talvor", never over another file; the title bar
// says so for two seconds; what goes wrong is said in a message and leaves nothing behind.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/HeadlessFixture.h"
#include "ui/FileStore.h"

using testing_support::HeadlessTest;
using namespace ui;
namespace fs = std::filesystem;

namespace {
const String kGame = "http://game.example/play";
const LocalTime kNoon{2027, 1, 5, 12, 30, 45};
const std::string kNoonName = "Talvor-15-20270105-123045";

Pixels Picture(int width, int height, std::uint32_t colour) {
  return {width, height, std::vector<std::uint32_t>(std::size_t(width) * height, colour)};
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

class ScreenshotTest : public HeadlessTest {
 protected:
  ScreenshotTest() {
    char pattern[] = "/tmp/talvor-shots-XXXXXX";
    base_ = mkdtemp(pattern);
    platform().PicturesBase = base_.string();
    platform().Clock = kNoon;
  }
  ~ScreenshotTest() override {
    app_.reset();
    std::error_code ignored;
    fs::permissions(base_, fs::perms::owner_all, ignored);
    if (fs::exists(Folder())) fs::permissions(Folder(), fs::perms::owner_all, ignored);
    fs::remove_all(base_, ignored);
  }
  void StartGame(int channel = 15) {
    StartClient(channel);
    HandOverGame(channel, kGame);
    Game().FinishLoad();
    Game().PagePicture = Picture(1536, 800, 0xFF336699);
  }
  fs::path Folder() const { return base_ / "Talvor"; }
  // The files in the pictures folder, by name.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    if (!fs::exists(Folder())) return names;
    for (const auto& entry : fs::directory_iterator(Folder()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The saves asked for are done and their results reached the window.
  void SavesDone() {
    Form2->FinishScreenshots();
    platform().ProcessMessages();
  }
  void PressF2() {
    Keystroke(VK_F2, {}, Form2->WebBrowser1->Handle());
    SavesDone();
  }
  fs::path base_;
};

TEST_F(ScreenshotTest, F2SavesThePagePictureAndPutsItOnTheClipboard) {
  StartGame();
  PressF2();
  ASSERT_EQ(Files(), (std::vector<std::string>{kNoonName + ".png"}));
  const auto saved = headless::HeadlessPlatform::DecodeStandIn(Read(Folder() / Files()[0]));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->width, 1536);
  EXPECT_EQ(saved->height, 800);
  EXPECT_EQ(saved->argb, Game().PagePicture.argb);
  ASSERT_EQ(platform().Clipboard.size(), 1u);
  EXPECT_EQ(platform().Clipboard[0].width, 1536);
  EXPECT_TRUE(platform().MessageBoxes().empty());
  for (const TMsg& m : platform().DialogMessages)
    EXPECT_NE(m.wParam, std::uintptr_t(VK_F2)) << "F2 reached the page";
}
