// The screenshot key in the game window: F2 and "截图" put the page's picture on the clipboard
// and save it whole in the pictures folder's "Talvor", never over another file; the title bar
// says so for two seconds; what goes wrong is said in a message and leaves nothing behind.
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "GameForm/ScreenshotSave.h"
#include "tests/support/FileFaults.h"
#include "tests/support/HeadlessFixture.h"
#include "ui/FileStore.h"

using testing_support::HeadlessTest;
using testing_support::SmallMount;
using testing_support::WithoutRootOverride;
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
    Keystroke(VK_F2, {}, Page());
    SavesDone();
  }
  NativeHandle Page() { return Form2->WebBrowser1->Handle(); }
  // The window menu's item at index (submenus' items counted: 缩放's are 7 to 11).
  void ChooseFromMenu(int index) {
    Form2->GraphicControl14Click(nullptr);
    platform().ChooseMenuItem(index);
  }
  std::optional<Pixels> Saved(const std::string& name) const {
    return headless::HeadlessPlatform::DecodeStandIn(Read(Folder() / name));
  }
  enum class Fault {
    NoPicture,
    NoPicturesFolder,
    EncoderFails,
    ReadOnlyFolder,
    FolderCannotBeMade,
    ReadOnlyFileSystem,
    FullDisk
  };
  // False when this machine cannot make the fault.
  bool MakeFault(Fault fault, std::unique_ptr<SmallMount>& mount) {
    const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec;
    switch (fault) {
      case Fault::NoPicture:
        Game().PagePicture = {};
        return true;
      case Fault::NoPicturesFolder:
        platform().PicturesBase.reset();
        return true;
      case Fault::EncoderFails:
        platform().EncoderFails = true;
        return true;
      case Fault::ReadOnlyFolder:
        fs::create_directory(Folder());
        fs::permissions(Folder(), readOnly);
        return true;
      case Fault::FolderCannotBeMade:
        fs::permissions(base_, readOnly);
        return true;
      case Fault::ReadOnlyFileSystem:
        mount = std::make_unique<SmallMount>(base_.string(), "size=1m");
        fs::create_directory(Folder());
        return mount->MakeReadOnly();
      case Fault::FullDisk:
        mount = std::make_unique<SmallMount>(base_.string(), "size=64k");
        return mount->Mounted();
    }
    return false;
  }
  std::vector<String> Messages() const {
    std::vector<String> texts;
    for (const auto& box : platform_->MessageBoxes()) texts.push_back(box.text);
    return texts;
  }
  fs::path base_;
};

TEST_F(ScreenshotTest, F2SavesThePagePictureAndPutsItOnTheClipboard) {
  StartGame();
  PressF2();
  ASSERT_EQ(Files(), (std::vector<std::string>{kNoonName + ".png"}));
  const auto saved = Saved(Files()[0]);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->width, 1536);
  EXPECT_EQ(saved->height, 800);
  EXPECT_EQ(saved->argb, Game().PagePicture.argb);
  ASSERT_EQ(platform().Clipboard.size(), 1u);
  EXPECT_EQ(platform().Clipboard[0].width, 1536);
  EXPECT_TRUE(platform().MessageBoxes().empty());
  for (const TMsg& m : platform().DialogMessages)
    EXPECT_NE(m.wParam, std::uintptr_t(VK_F2)) << "F2 reached the page";
  const auto encoders = platform().EncodeThreads();
  ASSERT_EQ(encoders.size(), 1u);
  EXPECT_NE(encoders[0], std::this_thread::get_id()) << "encoded on the message loop";
}

TEST_F(ScreenshotTest, AHeldF2TakesOnePictureAndOnlyTheGameWindowsF2Counts) {
  StartGame();
  for (int i = 0; i < 4; ++i) platform().KeyDown(VK_F2, Page());  // three auto-repeats
  platform().KeyUp(VK_F2, Page());
  app_->Run();
  SavesDone();
  EXPECT_EQ(Game().Captures, 1);
  EXPECT_EQ(Files().size(), 1u);
  // In the launcher or the cache dialog F2 is theirs.
  Keystroke(VK_F2, {}, Form1->Handle());
  Keystroke(VK_F2, {}, Form3->Handle());
  SavesDone();
  EXPECT_EQ(Game().Captures, 1);
  PressF2();
  EXPECT_EQ(Game().Captures, 2);
  EXPECT_EQ(Files().size(), 2u);
}

TEST_F(ScreenshotTest, TwoQuickPicturesGiveTwoFilesInTheirOrderAndNeverReplaceOne) {
  StartGame();
  // Someone's own picture of that second is there already.
  fs::create_directories(Folder());
  std::ofstream(Folder() / (kNoonName + ".png"), std::ios::binary) << "theirs";
  // The first picture is still being encoded when the second is taken.
  std::promise<void> second;
  std::shared_future<void> taken = second.get_future().share();
  platform().WhileEncoding = [taken] { taken.wait(); };
  Keystroke(VK_F2, {}, Page());
  Game().PagePicture = Picture(1536, 800, 0xFF00FF00);
  Keystroke(VK_F2, {}, Page());
  second.set_value();
  SavesDone();
  EXPECT_EQ(Files(), (std::vector<std::string>{kNoonName + "-2.png", kNoonName + "-3.png",
                                               kNoonName + ".png"}));
  EXPECT_EQ(Read(Folder() / (kNoonName + ".png")), "theirs");
  ASSERT_TRUE(Saved(kNoonName + "-2.png") && Saved(kNoonName + "-3.png"));
  EXPECT_EQ(Saved(kNoonName + "-2.png")->argb.front(), 0xFF336699u);
  EXPECT_EQ(Saved(kNoonName + "-3.png")->argb.front(), 0xFF00FF00u);
  EXPECT_EQ(Form2->Label1->Caption(), "截图已保存 " + kNoonName + "-3.png");
}

TEST_F(ScreenshotTest, ANameAnotherProgramMakesWhileWritingIsLeftToIt) {
  StartGame();
  static fs::path racedName;
  racedName = Folder() / (kNoonName + ".png");
  ui::gBeforeFileRename = [] {
    if (!fs::exists(racedName)) std::ofstream(racedName, std::ios::binary) << "theirs";
  };
  PressF2();
  ui::gBeforeFileRename = nullptr;
  EXPECT_EQ(Files(), (std::vector<std::string>{kNoonName + "-2.png", kNoonName + ".png"}));
  EXPECT_EQ(Read(racedName), "theirs");
  EXPECT_TRUE(Saved(kNoonName + "-2.png"));
}

TEST_F(ScreenshotTest, TheMenuTakesOneAndOpensTheFolderMadeWhenMissing) {
  platform().PicturesBase = (base_ / "Pictures").string();  // not there yet either
  StartGame();
  ChooseFromMenu(13);  // "打开截图文件夹"
  const String folder = (base_ / "Pictures" / "Talvor").string();
  EXPECT_EQ(platform().FoldersOpened, (std::vector<String>{folder}));
  EXPECT_TRUE(fs::is_directory(folder));
  ChooseFromMenu(12);  // "截图"
  SavesDone();
  EXPECT_TRUE(fs::exists(fs::path(folder) / (kNoonName + ".png")));
  EXPECT_TRUE(platform().MessageBoxes().empty());
  // Nothing on this desktop opens a folder: the player is told, with the folder.
  platform().FileManager = false;
  ChooseFromMenu(13);
  EXPECT_EQ(Messages(), (std::vector<String>{"无法打开截图文件夹 " + folder +
                                             "：系统没有可以打开文件夹的程序。"}));
}

TEST_F(ScreenshotTest, TheTitleBarSaysSoForTwoSecondsAndKeepsATitleThatCameMeanwhile) {
  platform().Pages[kGame] = {"龙之谷"};
  for (const int channel : {15, 6}) {
    SCOPED_TRACE(channel);
    app_.reset();
    StartGame(channel);
    const bool titleShown = channel != 6;
    ASSERT_EQ(Form2->Label1->Caption(), "龙之谷");
    PressF2();
    const String saved = "截图已保存 Talvor-" + std::to_string(channel) + "-20270105-123045.png";
    EXPECT_EQ(Form2->Label1->Caption(), saved);
    EXPECT_TRUE(Form2->Label1->Visible()) << "said also where the page's title is not shown";
    platform().AdvanceTime(1000);
    Game().DocumentObject()->Properties["title"] = OleVariant("新地图");
    Game().CompleteFrame("http://game.example/frame");
    EXPECT_EQ(Form2->Label1->Caption(), saved);
    platform().AdvanceTime(999);
    EXPECT_EQ(Form2->Label1->Caption(), saved);
    platform().AdvanceTime(1);
    EXPECT_EQ(Form2->Label1->Caption(), "新地图");
    EXPECT_EQ(Form2->Label1->Visible(), titleShown);
    platform().Clock = LocalTime{2027, 1, 5, 12, 30, 46};
    PressF2();
    platform().AdvanceTime(1500);
    platform().Clock = kNoon;
    PressF2();  // a second picture keeps the words up for two seconds from then
    platform().AdvanceTime(1500);
    EXPECT_NE(Form2->Label1->Caption(), "新地图");
    platform().AdvanceTime(500);
    EXPECT_EQ(Form2->Label1->Caption(), "新地图");
    EXPECT_EQ(Form2->Label1->Visible(), titleShown);
  }
}

TEST_F(ScreenshotTest, WhatGoesWrongIsSaidAndLeavesNothingBehindAndTheGameGoesOn) {
  const String folder = (base_ / "Talvor").string();
  struct Case {
    Fault fault;
    String message;
    bool onClipboard;
  };
  const Case cases[] = {
      {Fault::NoPicture, "截图失败：浏览器没有给出游戏画面（页面可能还没有显示），没有保存文件。",
       false},
      {Fault::NoPicturesFolder, "截图失败：系统没有给出图片文件夹，没有保存文件。", true},
      {Fault::EncoderFails, "截图失败：无法把画面编码为PNG图片，没有保存文件。", true},
      {Fault::ReadOnlyFolder, "无法保存截图到 " + folder + "：没有写入权限。", true},
      {Fault::FolderCannotBeMade, "无法保存截图到 " + folder + "：无法创建文件夹，没有写入权限。",
       true},
      {Fault::ReadOnlyFileSystem, "无法保存截图到 " + folder + "：没有写入权限。", true},
      {Fault::FullDisk, "无法保存截图到 " + folder + "：磁盘已满。", true},
  };
  platform().Pages[kGame] = {"龙之谷"};
  std::vector<int> unavailable;
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.fault));
    app_.reset();
    platform().ClearMessageBoxes();
    platform().Clipboard.clear();
    platform().PicturesBase = base_.string();
    platform().EncoderFails = false;
    StartGame();
    std::unique_ptr<SmallMount> mount;
    if (!MakeFault(c.fault, mount)) {
      unavailable.push_back(int(c.fault));
      continue;
    }
    {
      // As a player, whom permissions hold back; the saving thread starts meanwhile.
      const WithoutRootOverride asPlayer;
      PressF2();
    }
    EXPECT_EQ(Messages(), std::vector<String>{c.message});
    EXPECT_TRUE(Files().empty()) << "a file, or a part of one, was left behind";
    EXPECT_EQ(platform().Clipboard.size(), c.onClipboard ? 1u : 0u);
    EXPECT_EQ(Form2->Label1->Caption(), "龙之谷");
    EXPECT_TRUE(Form2->Visible());
    mount.reset();
    fs::permissions(base_, fs::perms::owner_all);
    if (fs::exists(Folder())) fs::permissions(Folder(), fs::perms::owner_all);
    fs::remove_all(Folder());
  }
  // A file system of the test's own needs the privilege to mount one (root, as the tests run).
  if (!unavailable.empty())
    GTEST_SKIP() << unavailable.size() << " faults need a mount namespace this run cannot make";
}

// The loop's share of a picture is handing it over; the result never reaches a saver's owner
// that has gone meanwhile.
TEST_F(ScreenshotTest, ASaverGoneBeforeItsResultArrivesHandsNothingBack) {
  bool called = false;
  {
    gameform::PictureSaver saver;
    saver.Save(Picture(8, 8, 0xFF000000), Folder().string(), kNoonName,
               [&](const gameform::ShotResult&) { called = true; });
    saver.Finish();
  }
  platform().ProcessMessages();
  EXPECT_FALSE(called);
  EXPECT_EQ(Files(), std::vector<std::string>{kNoonName + ".png"}) << "finished all the same";
}

TEST_F(ScreenshotTest, APictureTheEngineGivesLaterIsNamedByThePress) {
  StartGame();
  Game().CaptureLater = true;
  Keystroke(VK_F2, {}, Page());
  SavesDone();
  EXPECT_TRUE(Files().empty());
  platform().Clock = LocalTime{2027, 1, 5, 12, 31, 0};
  EXPECT_EQ(Game().AnswerCapture(), 1u);
  SavesDone();
  EXPECT_EQ(Files(), std::vector<std::string>{kNoonName + ".png"});
}
