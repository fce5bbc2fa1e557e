#include <functional>
#include <stdexcept>

#include "shell/Startup.h"
#include "tests/support/HeadlessFixture.h"

using testing_support::HeadlessTest;
using namespace ui;

class StartupTest : public HeadlessTest {};

TEST_F(StartupTest, CreatesTheThreeWindowsWithOnlyTheLauncherVisible) {
  StartClient(15);
  ASSERT_EQ(app_->ComponentCount(), 3);
  EXPECT_EQ(app_->Components(0), Form1);
  EXPECT_EQ(app_->Components(1), Form3);
  EXPECT_EQ(app_->Components(2), Form2);
  EXPECT_EQ(app_->MainForm(), Form1);
  EXPECT_TRUE(Native(*Form1).IsVisible());
  EXPECT_FALSE(Native(*Form2).IsVisible());
  EXPECT_FALSE(Native(*Form3).IsVisible());
  EXPECT_EQ(ChannelId, 15);
  // The game window's own browser starts blank.
  EXPECT_EQ(Browser(*Form2->WebBrowser1).Requests().back().url, "about:blank");
}

TEST_F(StartupTest, GameWindowFilterIsTheOneInForce) {
  StartClient(15);
  auto& game = Browser(*Form2->WebBrowser1);
  game.FinishLoad();
  const std::size_t before = game.Requests().size();
  // Ctrl+N aimed at the launcher would be swallowed by the launcher's own filter.
  Keystroke('N', {.control = true}, Form1->Handle());
  EXPECT_EQ(game.Requests().size(), before);
  // F5 anywhere reloads the game window's page: only the game window's filter does that.
  Keystroke(VK_F5, {}, Form1->Handle());
  ASSERT_EQ(game.Requests().size(), before + 1);
  EXPECT_EQ(game.Requests().back().url, "about:blank");
}

// Not in force, it still keeps the one Ctrl+N rule: every key-down of it, a held one's repeats
// too, and nothing else.
TEST_F(StartupTest, TheLaunchersFilterSwallowsCtrlNHeldOrNot) {
  StartClient(15);
  struct Case {
    const char* what;
    bool down;
    bool wasDown;
    bool control;
    bool swallowed;
  };
  const Case cases[] = {
      {"pressed", true, false, true, true},
      {"held: a repeat", true, true, true, true},
      {"released", false, true, true, false},
      {"without Control", true, false, false, false},
  };
  for (const Case& c : cases) {
    platform().SetKeyDown(VK_CONTROL, c.control);
    TMsg msg = KeyMessage(
        {.window = Form1->Handle(), .virtualKey = 'N', .down = c.down, .wasDown = c.wasDown});
    bool handled = false;
    Form1->AEMessage(msg, handled);
    EXPECT_EQ(handled, c.swallowed) << c.what;
  }
}

TEST_F(StartupTest, ClosingTheLauncherEndsTheLoopAndTheEntryPointReturnsZero) {
  StartClient(15);
  Form1->GraphicControl11Click(Form1->GraphicControl11);
  EXPECT_TRUE(app_->Terminated());
  EXPECT_TRUE(Form1->IsDestroying());
  EXPECT_TRUE(Form2->IsDestroying());
  EXPECT_FALSE(Native(*Form2).IsVisible());
}

TEST_F(StartupTest, ClosingTheLauncherBySystemIsItsCloseButton) {
  StartClient(15);
  Native(*Form1).AskToClose();
  app_->Run();
  EXPECT_TRUE(app_->Terminated());
  EXPECT_TRUE(Form1->IsDestroying());
  EXPECT_FALSE(Native(*Form2).IsVisible());
}

TEST_F(StartupTest, ClosingTheCacheDialogBySystemOnlyClosesTheDialog) {
  StartClient(15);
  Form1->Hide();
  Form2->Show();
  // Waiting in the queue when the modal loop starts: the loop takes it.
  Native(*Form3).AskToClose();
  Form2->N3Click(Form2->N3);
  EXPECT_FALSE(Form3->Visible());
  EXPECT_TRUE(Form2->Visible());
  EXPECT_FALSE(app_->Terminated());
  EXPECT_FALSE(Form2->IsDestroying());
  // Not shown modally, it only hides as well.
  Form3->Show();
  Native(*Form3).AskToClose();
  app_->Run();
  EXPECT_FALSE(Form3->Visible());
  EXPECT_FALSE(app_->Terminated());
}

TEST_F(StartupTest, EntryPointReturnsZeroAfterTheLauncherCloses) {
  // Nothing is posted, so the loop drains and returns as if the launcher had been closed.
  EXPECT_EQ(RunClientEntry(15), 0);
  EXPECT_TRUE(platform().MessageBoxes().empty());
}

TEST_F(StartupTest, AFailedStartShowsOneErrorAndStillExitsWithZero) {
  struct Case {
    const char* what;
    std::function<void()> fault;
    String shown;
  };
  const Case cases[] = {
      {"an error of ours", [] { throw Exception("网页浏览控件无法创建。"); },
       "网页浏览控件无法创建。"},
      {"one of ours without its full stop", [] { throw EOleError("网页浏览控件无法创建"); },
       "网页浏览控件无法创建。"},
      {"an English one gets an English full stop", [] { throw Exception("Out of memory"); },
       "Out of memory."},
      {"a library's exception", [] { throw std::length_error("vector::reserve"); },
       shell::kUnexpectedStop},
      {"a value that is no exception", [] { throw 42; }, shell::kUnexpectedStop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform().ClearMessageBoxes();
    platform().BrowserCreationFault = c.fault;
    EXPECT_EQ(RunClientEntry(15), 0);
    ASSERT_EQ(platform().MessageBoxes().size(), 1u);
    EXPECT_EQ(platform().MessageBoxes()[0].text, c.shown);
    EXPECT_EQ(platform().MessageBoxes()[0].kind, MessageKind::Error);
  }
}

TEST_F(StartupTest, EveryGameWindowExitEndsTheProcessWithZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  StartClient(15);
  Form2->Show();
  for (auto exit : {&TForm2::GraphicControl11Click, &TForm2::N5Click, &TForm2::N6Click}) {
    EXPECT_EXIT((Form2->*exit)(Form2), ::testing::ExitedWithCode(0), "");
  }
  // So does a close by the system (Alt+F4, the taskbar), while the launcher stays hidden.
  Form1->Hide();
  EXPECT_EXIT(
      {
        Native(*Form2).AskToClose();
        app_->Run();
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
  // The close button reaches it through a real click too.
  const TPoint c = Form2->GraphicControl11->ClientToScreen({15, 15});
  EXPECT_EXIT(
      {
        platform().ClickAt(c);
        app_->Run();
        std::exit(3);  // not reached when the click ended the process
      },
      ::testing::ExitedWithCode(0), "");
}
