// The screenshot's rules: its key, its names, its folder and the player's words for failures.
#include <gtest/gtest.h>

#include "GameForm/ScreenshotRules.h"
#include "ui/Messages.h"

using namespace gameform;
using ui::FileFault;

TEST(ScreenshotRules, OnlyAFreshF2KeyDownIsAPress) {
  struct Case {
    std::uint32_t message;
    std::uintptr_t key;
    std::uint32_t lParam;
    bool press;
  };
  const Case cases[] = {
      {ui::WM_KEYDOWN, ui::VK_F2, 0x003C0001, true},
      {ui::WM_KEYDOWN, ui::VK_F2, 0x003C0001 | ui::kKeyPreviousState, false},  // held: repeat
      {ui::WM_KEYUP, ui::VK_F2, 0xC03C0001, false},
      {ui::WM_KEYDOWN, ui::VK_F5, 0x003C0001, false},
      {ui::WM_KEYDOWN, ui::VK_F2, ui::kKeyContextAlt, true},  // modifiers are not looked at
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsScreenshotPress(c.message, c.key, std::intptr_t(c.lParam)), c.press)
        << c.message << " " << c.key << " " << std::hex << c.lParam;
}

TEST(ScreenshotRules, NamesCarryChannelAndLocalTimeAndCountOnWhenTaken) {
  struct Case {
    int channel;
    ui::LocalTime at;
    int n;
    std::string name;
  };
  const Case cases[] = {
      {15, {2027, 1, 5, 1, 30, 0}, 1, "Talvor-15-20270105-013000.png"},
      {15, {2027, 1, 5, 1, 30, 0}, 2, "Talvor-15-20270105-013000-2.png"},
      {15, {2027, 1, 5, 1, 30, 0}, 3, "Talvor-15-20270105-013000-3.png"},
      {6, {2026, 12, 31, 23, 59, 59}, 10, "Talvor-6-20261231-235959-10.png"},
      {0, {999, 9, 9, 9, 9, 9}, 1, "Talvor-0-09990909-090909.png"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScreenshotFileName(ScreenshotStem(c.channel, c.at), c.n), c.name);
}

TEST(ScreenshotRules, TheFolderIsJoinedWithThePicturesFoldersOwnSeparator) {
  EXPECT_EQ(ScreenshotFolder("/home/player/Pictures"), "/home/player/Pictures/Talvor");
  EXPECT_EQ(ScreenshotFolder("C:\\Users\\玩家\\Pictures"), "C:\\Users\\玩家\\Pictures\\Talvor");
}

TEST(ScreenshotRules, FailuresNameTheFolderAndTheReason) {
  using Status = ShotResult::Status;
  const std::string folder = "/home/player/Pictures/Talvor";
  struct Case {
    Status status;
    FileFault fault;
    std::string text;
  };
  const Case cases[] = {
      {Status::WriteFailed,
       {FileFault::Kind::NoPermission, 13},
       "无法保存截图到 " + folder + "：没有写入权限。"},
      {Status::WriteFailed,
       {FileFault::Kind::DiskFull, 28},
       "无法保存截图到 " + folder + "：磁盘已满。"},
      {Status::WriteFailed,
       {FileFault::Kind::Other, 5},
       "无法保存截图到 " + folder + "：系统错误 5。"},
      {Status::FolderFailed,
       {FileFault::Kind::NoPermission, 30},
       "无法保存截图到 " + folder + "：无法创建文件夹，没有写入权限。"},
      {Status::NamesTaken, {}, "无法保存截图到 " + folder + "：同一秒内的截图文件名已全部被占用。"},
      {Status::EncodeFailed, {}, "截图失败：无法把画面编码为PNG图片，没有保存文件。"},
      {Status::Saved, {}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShotFailureText({c.status, folder, "", c.fault}), c.text) << int(c.status);
  EXPECT_EQ(FolderNotOpenedText(folder, {}),
            "无法打开截图文件夹 " + folder + "：系统没有可以打开文件夹的程序。");
  EXPECT_EQ(FolderNotOpenedText(folder, {FileFault::Kind::DiskFull, 28}),
            "无法打开截图文件夹 " + folder + "：无法创建文件夹，磁盘已满。");
  EXPECT_EQ(FolderNotOpenedText("", {}), "无法打开截图文件夹：系统没有给出图片文件夹。");
}
