// Playing the game: the window menu, the notification-area icon, the keys and the cache dialog.
#include <filesystem>
#include <fstream>

#include "controls/XMultiImageBtn.h"
#include "tests/support/HeadlessFixture.h"

using testing_support::HeadlessTest;
using namespace ui;

namespace {
const String kGame = "http://game.example/play";
}  // namespace

class PlayingTest : public HeadlessTest {
 protected:
  void StartGame() {
    StartClient(15);
    HandOverGame(15, kGame);
    Game().FinishLoad();
  }
  void OpenWindowMenu() {
    TControl& button = *Form2->GraphicControl14;
    platform().ClickAt(button.ClientToScreen({button.Width() / 2, button.Height() / 2}));
    app_->Run();
    ASSERT_TRUE(platform().MenuOpen());
  }
  headless::HeadlessTrayIcon* Tray() {
    return platform().TrayIcons().empty() ? nullptr : platform().TrayIcons().front();
  }
  bool TrayShown() { return Tray() && Tray()->IsVisible(); }
  // The user presses a key aimed at target, modifiers held around it; the loop takes it.
  void Key(NativeHandle target, int key, headless::KeyModifiers held = {}) {
    Keystroke(key, held, target);
  }
  NativeHandle Page() { return Form2->WebBrowser1->Handle(); }
};

TEST_F(PlayingTest, WindowMenuOpensBesideTheMinimiseButton) {
  StartGame();
  OpenWindowMenu();
  const auto& menu = platform().MenusShown().back();
  const TPoint minimise = Form2->GraphicControl13->ClientToScreen({0, 0});
  EXPECT_EQ(menu.at, (TPoint{minimise.X - 150, minimise.Y + 20}));
  EXPECT_EQ(menu.at.X, Form2->GraphicControl14->ClientToScreen({0, 0}).X - 119);
  const std::vector<std::pair<String, String>> items = {
      {"刷新", "F5"}, {"隐藏/显示", "F9"}, {"清理缓存", ""}, {"重置窗口", ""},      {"退出", ""},
      {"静音", "F7"}, {"缩放", ""},        {"截图", "F2"},   {"打开截图文件夹", ""}};
  ASSERT_EQ(menu.items.size(), items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(menu.items[i].caption, items[i].first);
    EXPECT_EQ(menu.items[i].shortCut, items[i].second);
  }
  // Nothing else opens it, and the icon does not exist before it is first wanted.
  EXPECT_EQ(platform().MenusShown().size(), 1u);
  EXPECT_EQ(Tray(), nullptr);
}

TEST_F(PlayingTest, RefreshAndResetFromTheMenu) {
  StartGame();
  OpenWindowMenu();
  platform().ChooseMenuItem(0);
  EXPECT_EQ(Game().Requests().back().url, kGame);
  Form2->ApplyWindowMode(1);
  OpenWindowMenu();
  platform().ChooseMenuItem(3);
  EXPECT_FALSE(Form2->Maximized());
  EXPECT_EQ(Form2->BoundsRect(), Bounds(192, 104, 1536, 832));
  EXPECT_TRUE(Form2->GraphicControl12->Visible());
  EXPECT_FALSE(Form2->GraphicControl15->Visible());
}

TEST_F(PlayingTest, HideToTheIconAndBack) {
  StartGame();
  OpenWindowMenu();
  platform().ChooseMenuItem(1);
  EXPECT_FALSE(Form2->Visible());
  ASSERT_TRUE(TrayShown());
  EXPECT_EQ(Tray()->Icon().width, 16);
  EXPECT_EQ(Tray()->Hint(), "");
  Tray()->Click();
  EXPECT_TRUE(Form2->Visible());
  EXPECT_FALSE(TrayShown());
  // F9 the same way, from the game page and back from anywhere.
  Key(Page(), VK_F9);
  EXPECT_FALSE(Form2->Visible());
  EXPECT_TRUE(TrayShown());
  Key(Form1->Handle(), VK_F9);
  EXPECT_TRUE(Form2->Visible());
  EXPECT_FALSE(TrayShown());
  EXPECT_TRUE(platform().MessageBoxes().empty());
}

// A boss key: hidden to the notification area the game is silent; the sound the player had
// comes back with the window, whichever way it comes back.
TEST_F(PlayingTest, HiddenToTheIconTheGameIsSilent) {
  struct Case {
    bool playerMuted;
    bool backByIcon;
  };
  for (const Case c :
       {Case{false, true}, Case{false, false}, Case{true, true}, Case{true, false}}) {
    SCOPED_TRACE(::testing::Message() << "muted " << c.playerMuted << " icon " << c.backByIcon);
    app_.reset();
    StartGame();
    platform().Muted = c.playerMuted;
    Key(Page(), VK_F9);
    ASSERT_FALSE(Form2->Visible());
    EXPECT_TRUE(platform().Muted);
    if (c.backByIcon)
      Tray()->Click();
    else
      Key(Form1->Handle(), VK_F9);
    EXPECT_TRUE(Form2->Visible());
    EXPECT_EQ(platform().Muted, c.playerMuted);
    // The player's own mute while playing is left alone by the next round trip too.
    platform().Muted = !c.playerMuted;
    Form2->N2Click(Form2->N2);
    EXPECT_TRUE(platform().Muted);
    Tray()->Click();
    EXPECT_EQ(platform().Muted, !c.playerMuted);
  }
}

TEST_F(PlayingTest, WithoutASoundDeviceHidingStillWorks) {
  platform().AudioDevice = false;
  StartGame();
  Key(Page(), VK_F9);
  EXPECT_FALSE(Form2->Visible());
  EXPECT_TRUE(TrayShown());
  Tray()->Click();
  EXPECT_TRUE(Form2->Visible());
  EXPECT_FALSE(platform().AudioMuted());
  EXPECT_TRUE(platform().MessageBoxes().empty());
}

TEST_F(PlayingTest, AMinimisedWindowGoesToTheIconAndComesBackRestoredInFront) {
  StartGame();
  for (bool byIcon : {true, false}) {
    Form2->GraphicControl13Click(Form2->GraphicControl13);
    ASSERT_TRUE(Native(*Form2).IsMinimized());
    Key(Form1->Handle(), VK_F9);
    EXPECT_FALSE(Form2->Visible()) << byIcon;
    EXPECT_TRUE(TrayShown());
    EXPECT_TRUE(platform().Muted);
    // Another window in front meanwhile.
    Form3->Show();
    if (byIcon)
      Tray()->Click();
    else
      Key(Form1->Handle(), VK_F9);
    EXPECT_TRUE(Form2->Visible());
    EXPECT_FALSE(Native(*Form2).IsMinimized());
    EXPECT_FALSE(TrayShown());
    EXPECT_FALSE(platform().Muted);
    const TRect r = Form2->BoundsRect();
    const headless::HeadlessWindow* front =
        platform().WindowAt({r.Left + r.Width() / 2, r.Top + r.Height() / 2});
    ASSERT_NE(front, nullptr);
    EXPECT_TRUE(front == &Native(*Form2) || platform().IsChild(Form2->Handle(), front->Handle()));
    Form3->Hide();
  }
}

TEST_F(PlayingTest, IconMenuOpensAndExits) {
  StartGame();
  Form2->N2Click(nullptr);
  Tray()->RightClick({1900, 1060});
  ASSERT_TRUE(platform().MenuOpen());
  const auto& menu = platform().MenusShown().back();
  EXPECT_EQ(menu.at, (TPoint{1900, 1060}));
  ASSERT_EQ(menu.items.size(), 2u);
  EXPECT_EQ(menu.items[0].caption, "退出");
  EXPECT_EQ(menu.items[1].caption, "打开");
  // "打开" only closes the menu.
  platform().ChooseMenuItem(1);
  EXPECT_FALSE(platform().MenuOpen());
  EXPECT_FALSE(Form2->Visible());
  EXPECT_TRUE(TrayShown());
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Tray()->RightClick({1900, 1060});
  EXPECT_EXIT(platform().ChooseMenuItem(0), ::testing::ExitedWithCode(0), "");
  // The choice above ended a copy of the process; here the menu is still open.
  platform().DismissMenu();
  Tray()->Click();
  OpenWindowMenu();
  EXPECT_EXIT(platform().ChooseMenuItem(4), ::testing::ExitedWithCode(0), "");
}

// The boss key works from any program, where F9 cannot reach the client: taken with the
// hand-off only, it toggles exactly as F9 does, and no key of the desktop outlives the client.
TEST_F(PlayingTest, BossKeyFromAnyProgramFromTheHandOffToTheEnd) {
  struct Case {
    const char* name;
    bool withRequest;  // with the caught navigation's request, or the address alone
    bool heldElsewhere;
  };
  for (const Case c : {Case{"address", false, false}, Case{"request", true, false},
                       Case{"held by another program", false, true}}) {
    SCOPED_TRACE(c.name);
    StartClient(15);
    platform().GlobalKeysHeldElsewhere = c.heldElsewhere;
    Game().FinishLoad();
    EXPECT_TRUE(platform().GlobalKeys().empty()) << "taken before the hand-off";
    Form1->Hide();
    Form2->Show();
    for (int start = 0; start < 2; ++start) {
      if (c.withRequest)
        Form2->OpenGame(15, kGame, TForm2::CaughtNavigation{});
      else
        Form2->OpenGame(15, kGame);
    }
    Game().FinishLoad();
    if (c.heldElsewhere) {
      EXPECT_TRUE(platform().GlobalKeys().empty());
      EXPECT_FALSE(platform().PressGlobalKey(MOD_CONTROL | MOD_ALT, 'Q'));
    } else {
      ASSERT_EQ(platform().GlobalKeys().size(), 1u) << "taken once, whatever starts the game";
      EXPECT_FALSE(platform().PressGlobalKey(MOD_CONTROL, 'Q'));
      EXPECT_FALSE(platform().PressGlobalKey(0, VK_F9));
      EXPECT_TRUE(Form2->Visible());
      platform().Muted = false;
      ASSERT_TRUE(platform().PressGlobalKey(MOD_CONTROL | MOD_ALT, 'Q'));
      EXPECT_FALSE(Form2->Visible());
      EXPECT_TRUE(TrayShown());
      EXPECT_TRUE(platform().Muted);
      ASSERT_TRUE(platform().PressGlobalKey(MOD_CONTROL | MOD_ALT, 'Q'));
      EXPECT_TRUE(Form2->Visible());
      EXPECT_FALSE(TrayShown());
      EXPECT_FALSE(platform().Muted);
    }
    // F9 inside the client keeps its meaning either way.
    Key(Page(), VK_F9);
    EXPECT_FALSE(Form2->Visible());
    Key(Form1->Handle(), VK_F9);
    EXPECT_TRUE(Form2->Visible());
    EXPECT_TRUE(platform().MessageBoxes().empty()) << "a key held elsewhere is not the player's";
    // Every way out lets the key go: the process's end, and the window's destruction.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(Form2->N5Click(nullptr), ::testing::ExitedWithCode(0),
                "ending with 0 desktop-wide keys held");
    app_.reset();
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
    EXPECT_TRUE(platform().GlobalKeys().empty());
    platform().GlobalKeysHeldElsewhere = false;
  }
}

// Panels that draw the icon's menu themselves read its items and report the choice.
TEST_F(PlayingTest, IconMenuDrawnByTheNotificationArea) {
  StartGame();
  Form2->N2Click(nullptr);
  const std::vector<NativeMenuItem> items = Tray()->AreaMenu();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].caption, "退出");
  EXPECT_EQ(items[1].caption, "打开");
  EXPECT_EQ(items[0].shortCut + items[1].shortCut, "");
  EXPECT_FALSE(platform().MenuOpen());
  Tray()->ChooseFromAreaMenu(1);
  EXPECT_FALSE(Form2->Visible());
  EXPECT_TRUE(TrayShown());
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(Tray()->ChooseFromAreaMenu(0), ::testing::ExitedWithCode(0), "");
}

TEST_F(PlayingTest, WithoutANotificationAreaHideMinimisesAndSaysSoOnce) {
  platform().SetNotificationArea(false);
  StartGame();
  for (int round = 0; round < 2; ++round) {
    Form2->N2Click(nullptr);
    EXPECT_TRUE(Form2->Visible());
    EXPECT_EQ(Native(*Form2).IsMinimized(), true);
    EXPECT_FALSE(TrayShown());
    // Still on the taskbar: not hidden, so not silenced either.
    EXPECT_FALSE(platform().Muted);
    ASSERT_EQ(platform().MessageBoxes().size(), 1u);
    EXPECT_EQ(platform().MessageBoxes()[0].kind, MessageKind::Information);
    EXPECT_EQ(platform().MessageBoxes()[0].text,
              "桌面没有系统托盘，游戏窗口已最小化到任务栏，按F9可恢复。");
    Key(Form1->Handle(), VK_F9);
    EXPECT_FALSE(Native(*Form2).IsMinimized());
    EXPECT_TRUE(Form2->Visible());
  }
  EXPECT_EQ(Tray(), nullptr);
}

TEST_F(PlayingTest, CacheDialogOpensNearTheTopRightCorner) {
  StartGame();
  Form2->SetBounds(100, 100, 1536, 832);
  OpenWindowMenu();
  platform().ChooseMenuItem(2);
  EXPECT_EQ(Form3->Left(), 1276);
  EXPECT_EQ(Form3->Top(), 150);
  // The headless modal loop returns at once; the dialog hides when it ends.
  EXPECT_FALSE(Form3->Visible());
}

TEST_F(PlayingTest, FunctionKeysBeforeAndAfterTheStart) {
  StartClient(15);
  Game().FinishLoad();
  const std::size_t before = Game().Requests().size();
  // F5 in the launcher reloads the hidden game window's page and is swallowed there.
  Key(Form1->WebBrowser1->Handle(), VK_F5);
  ASSERT_EQ(Game().Requests().size(), before + 1);
  EXPECT_EQ(Game().Requests().back().url, "about:blank");
  // F9 before the hand-off changes nothing.
  Key(Form1->WebBrowser1->Handle(), VK_F9);
  EXPECT_FALSE(Form2->Visible());
  EXPECT_EQ(Tray(), nullptr);
  HandOverGame(15, kGame);
  Game().FinishLoad();
  // Modifiers are not looked at.
  for (headless::KeyModifiers held :
       {headless::KeyModifiers{.control = true}, headless::KeyModifiers{.shift = true}}) {
    const std::size_t n = Game().Requests().size();
    Key(Page(), VK_F5, held);
    EXPECT_EQ(Game().Requests().size(), n + 1);
    Key(Page(), VK_F9, held);
    EXPECT_FALSE(Form2->Visible());
    Key(Page(), VK_F9, held);
    EXPECT_TRUE(Form2->Visible());
  }
}

TEST_F(PlayingTest, KeysReachThePageAndEveryQualifyingOneIsTranslated) {
  StartGame();
  platform().DialogMessages.clear();
  for (int key :
       {int('A'), int(VK_BACK), int('B'), int(VK_LEFT), int(VK_RIGHT), int(VK_UP), int(VK_RETURN)})
    Key(Page(), key);
  // Each went through the dialog manager once, except Enter: it is also dispatched as usual.
  EXPECT_EQ(platform().DialogMessages.size(), 7u);
  EXPECT_EQ(Game().Accelerators, (std::vector<std::uintptr_t>{'A', 'B', VK_UP, VK_RETURN}));
  // The active object is obtained once and kept.
  EXPECT_EQ(Game().ApplicationReads, 1);
  // Key-ups, characters and keys aimed elsewhere are not offered. A character is what a Win32
  // queue holds after translation; GTK reports none, so it is posted as the message it is.
  platform().KeyUp('A', Page());
  app_->Run();
  Deliver({Page(), WM_CHAR, 'a', 0x001E0001});
  Key(Form3->Edit1->Handle(), 'C');
  EXPECT_EQ(platform().DialogMessages.size(), 7u);
  EXPECT_EQ(Game().Accelerators.size(), 4u);
}

TEST_F(PlayingTest, NoTranslationWhileBusyOrWithoutTheActiveObject) {
  StartGame();
  Game().SetBusy(true);
  Key(Page(), 'A');
  EXPECT_EQ(Game().ApplicationReads, 0);
  Game().SetBusy(false);
  for (auto answer : {headless::HeadlessBrowser::ApplicationAnswer::Null,
                      headless::HeadlessBrowser::ApplicationAnswer::WithoutActiveObject}) {
    Game().ApplicationGives = answer;
    Key(Page(), 'A');
  }
  EXPECT_EQ(Game().ApplicationReads, 2);
  EXPECT_TRUE(Game().Accelerators.empty());
  // The next key-down tries again.
  Game().ApplicationGives = headless::HeadlessBrowser::ApplicationAnswer::WithActiveObject;
  Key(Page(), 'A');
  EXPECT_EQ(Game().Accelerators, std::vector<std::uintptr_t>{'A'});
  EXPECT_EQ(platform().DialogMessages.size(), 4u);
}

TEST_F(PlayingTest, CtrlNIsSwallowedInTheGameWindowOnlyAndRightClicksReachThePage) {
  StartGame();
  // Control goes down on the page; its own key-down is a key like any other there.
  platform().KeyDown(VK_CONTROL, Page());
  app_->Run();
  platform().DialogMessages.clear();
  Game().Accelerators.clear();
  // Pressed and held until it repeats: no key-down of it reaches the page.
  for (int i = 0; i < 3; ++i) platform().KeyDown('N', Page());
  platform().KeyUp('N', Page());
  app_->Run();
  EXPECT_TRUE(platform().DialogMessages.empty());
  EXPECT_TRUE(Game().Accelerators.empty());
  // Elsewhere it takes its normal course.
  Key(Form3->Edit1->Handle(), 'N');
  EXPECT_TRUE(platform().DialogMessages.empty());
  platform().KeyUp(VK_CONTROL, Page());
  Key(Page(), 'N');
  EXPECT_EQ(platform().DialogMessages.size(), 1u);
  // The hook leaves right buttons and context menus alone.
  bool handled = true;
  for (std::uint32_t m : {WM_RBUTTONDOWN, WM_CONTEXTMENU, WM_NCRBUTTONDOWN}) {
    TMsg msg{Page(), m, 0, 0};
    handled = false;
    Form2->AEMessage(msg, handled);
    EXPECT_FALSE(handled) << m;
  }
}

class CacheDialogTest : public HeadlessTest {
 protected:
  void SetUp() override { StartClient(15); }
  void Type(const String& text) { Native(*Form3->Edit1).Type(text); }
  void Purge() { Native(*Form3->Button1).Press(); }
  headless::HeadlessUrlCache& Cache() { return platform().Cache; }
};

TEST_F(CacheDialogTest, DesignedLayout) {
  EXPECT_EQ(Form3->Caption(), "清理缓存");
  EXPECT_EQ(Form3->BorderStyle(), TFormBorderStyle::bsDialog);
  EXPECT_EQ(Form3->ClientWidth(), 330);
  EXPECT_EQ(Form3->ClientHeight(), 337);
  EXPECT_TRUE(Form3->CheckBox2->Checked());
  EXPECT_FALSE(Form3->CheckBox1->Checked());
  EXPECT_FALSE(Form3->Button1->Enabled());
  EXPECT_EQ(Form3->Label2->Caption(), "若继续，在输入框中输入\"YES\":");
  EXPECT_EQ(Form3->Edit1->BoundsRect(), Bounds(24, 160, 161, 27));
  EXPECT_EQ(Form3->ListBox1->BoundsRect(), Bounds(24, 203, 287, 106));
  const std::vector<TWinControl*> tabs = Form3->TabList();
  const std::vector<TWinControl*> expected = {Form3->CheckBox2, Form3->CheckBox1, Form3->Edit1,
                                              Form3->Button1, Form3->ListBox1};
  EXPECT_EQ(tabs, expected);
}

TEST_F(CacheDialogTest, TypingYesEnablesThePurge) {
  const std::pair<const char*, bool> steps[] = {
      {"Y", false},  {"YE", false},   {"YES", true}, {"YESS", false},
      {"Yes", true}, {"yes ", false}, {"ye", false}, {"yes", true},
  };
  for (const auto& [text, enabled] : steps) {
    Type(text);
    EXPECT_EQ(Form3->Button1->Enabled(), enabled) << text;
  }
}

TEST_F(CacheDialogTest, DefaultsOnlyTalkAboutFlash) {
  Cache().Add("http://a.example/");
  Type("yes");
  Purge();
  EXPECT_EQ(Form3->ListBox1->Items(), std::vector<String>{"没有Flash缓存，无需清理。"});
  EXPECT_EQ(Cache().Urls().size(), 1u);
  // Without "yes" nothing happens; with neither box nothing is listed.
  Type("no");
  Purge();
  Type("yes");
  Form3->CheckBox2->SetChecked(false);
  Purge();
  EXPECT_EQ(Form3->ListBox1->Items().size(), 1u);
  EXPECT_TRUE(Cache().DeleteAttempts.empty());
}

TEST_F(CacheDialogTest, BusyPointerOnlyWhileAPurgeRuns) {
  Cache().Add("http://a.example/");
  Type("no");
  Purge();
  EXPECT_TRUE(Native(*Form3).Cursors().empty());
  Type("yes");
  Purge();
  Form3->CheckBox2->SetChecked(false);
  Purge();  // neither box: only the pointer changes and changes back
  EXPECT_EQ(Native(*Form3).Cursors(),
            (std::vector<TCursor>{crHourGlass, crDefault, crHourGlass, crDefault}));
  EXPECT_EQ(Form3->Cursor(), crDefault);
}

TEST_F(CacheDialogTest, BothBoxesPurgeKeepCookiesAndReportInOrder) {
  const auto folder =
      std::filesystem::temp_directory_path() /
      ("talvor-flash-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(folder / "sub");
  std::ofstream(folder / "sub" / "settings.sol") << "x";
  platform().FlashFolder = folder.string();
  Cache().Add("http://a.example/");
  Cache().Add("Cookie:u@a.example/", true);
  Cache().Add("http://b.example/");
  Form3->CheckBox1->SetChecked(true);
  Type("YES");
  Purge();
  EXPECT_EQ(Form3->ListBox1->Items(),
            (std::vector<String>{"浏览器缓存清理成功！", "Flash缓存清理成功！"}));
  EXPECT_EQ(Cache().Urls(), std::vector<std::string>{"Cookie:u@a.example/"});
  EXPECT_FALSE(std::filesystem::exists(folder));
  // A refused deletion is told, with the counts; the Flash line still follows.
  Cache().Add("http://c.example/");
  Cache().Add("http://d.example/");
  Cache().UndeletableUrls.insert("http://c.example/");
  Purge();
  const auto& items = Form3->ListBox1->Items();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[2], "浏览器缓存未能全部清理：已删除1项，1项删除失败。");
  EXPECT_EQ(items[3], "没有Flash缓存，无需清理。");
  // The dialog keeps its state between showings.
  Form3->ShowModal();
  EXPECT_EQ(Form3->ListBox1->Items().size(), 4u);
  EXPECT_EQ(Form3->Edit1->Text(), "YES");
  EXPECT_TRUE(Form3->Button1->Enabled());
  EXPECT_TRUE(Form3->CheckBox1->Checked());
}

TEST_F(PlayingTest, MultiImageButtonFollowsTheMouseAndTraces) {
  StartClient(15);
  auto* button = new controls::XMultiImageBtn(Form3);
  button->SetParent(Form3);
  button->SetBounds(0, 0, 20, 10);
  TBitmap normal, over, down;
  auto solid = [](TBitmap& b, std::uint32_t colour, int w, int h) {
    Pixels p;
    p.width = w;
    p.height = h;
    p.argb.assign(std::size_t(w * h), 0xFF000000u | colour);
    p.argb[0] = 0xFF123456;  // one pixel off the transparent colour
    b.SetPixels(p);
  };
  solid(normal, 0x0000FF, 30, 5);
  solid(over, 0x00FF00, 4, 4);
  solid(down, 0xFF0000, 4, 4);
  button->SetNormalPic(&normal);
  button->SetOverPic(&over);
  EXPECT_EQ(button->Picture().Width(), 4);  // the last skin set is shown
  button->SetDownPic(&down);
  button->SetDownPic(nullptr);
  button->MouseEnter();
  button->MouseEnter();
  EXPECT_EQ(platform().DebugTexts, (std::vector<std::string>{"dodoodododod", "dodoodododod"}));
  EXPECT_EQ(button->Picture().Data().At(1, 1), over.Data().At(1, 1));
  button->MouseDown(TMouseButton::mbRight, 0, 1, 1);
  EXPECT_EQ(button->Picture().Data().At(1, 1), down.Data().At(1, 1));
  button->MouseUp(TMouseButton::mbRight, 0, 50, 50);
  EXPECT_EQ(button->Picture().Data().At(1, 1), over.Data().At(1, 1));
  button->MouseLeave();
  EXPECT_EQ(button->Picture().Width(), 30);
  EXPECT_EQ(platform().DebugTexts.size(), 2u);
  // Composition: the button face where the bitmap is its transparent colour or absent.
  const std::uint32_t face = 0xFF000000u | ColorToRgb(clBtnFace);
  const Pixels composed = controls::ComposeOverButtonFace(normal, 20, 10);
  EXPECT_EQ(composed.At(0, 0), 0xFF123456u);
  EXPECT_EQ(composed.At(5, 2), face);  // transparent colour
  EXPECT_EQ(composed.At(5, 7), face);  // below the bitmap
  const Pixels empty = controls::ComposeOverButtonFace(TBitmap(), 3, 2);
  EXPECT_EQ(empty.argb, std::vector<std::uint32_t>(6, face));
}
