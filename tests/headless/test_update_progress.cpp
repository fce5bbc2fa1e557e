// The update's progress dialog, our own form: the bar and percentage follow the download, and
// the cancel button answers Esc, Enter, Space and the mouse alike, once.
#include "tests/support/HeadlessFixture.h"
#include "update/ProgressWindow.h"
#include "update/UpdateProgress.h"

using testing_support::HeadlessTest;
using namespace ui;

class UpdateProgressTest : public HeadlessTest {
 protected:
  void SetUp() override {
    StartClient(15);
    dialog_ = new update::TUpdateProgress(app_.get());
    dialog_->OnCancel = [this] { ++cancels_; };
    dialog_->Show();
  }
  void Press(int key) {
    platform().PressKey(key);
    app_->Run();
  }
  update::TUpdateProgress* dialog_ = nullptr;
  int cancels_ = 0;
};

TEST_F(UpdateProgressTest, ShowsTheCancelButtonFocusedAndTheBarFollowsThePercentage) {
  EXPECT_EQ(dialog_->Button1->Caption(), "取消");
  EXPECT_TRUE(dialog_->Button1->Focused());
  struct Step {
    int percent, shown, width;
  };
  const Step steps[] = {{0, 0, 0}, {50, 50, 160}, {100, 100, 320}, {130, 100, 320}, {-5, 0, 0}};
  for (const Step& s : steps) {
    dialog_->SetPercent(s.percent);
    EXPECT_EQ(dialog_->Label2->Caption(), std::to_string(s.shown) + "%") << s.percent;
    EXPECT_EQ(dialog_->Panel2->Width(), s.width) << s.percent;
  }
}

TEST_F(UpdateProgressTest, EachKeyOfTheButtonCancelsOnce) {
  for (int key : {VK_ESCAPE, VK_RETURN, VK_SPACE}) {
    SCOPED_TRACE(key);
    cancels_ = 0;
    dialog_->Button1->SetEnabled(true);
    dialog_->Button1->SetFocus();
    Press(key);
    EXPECT_EQ(cancels_, 1);
    EXPECT_FALSE(dialog_->Button1->Enabled());  // a second press is not a second cancel
    Press(key);
    EXPECT_EQ(cancels_, 1);
  }
}

TEST_F(UpdateProgressTest, ClosingTheDialogCancelsAndKeepsItShownUntilTheDownloadStops) {
  dialog_->Perform(WM_CLOSE, 0, 0);
  EXPECT_EQ(cancels_, 1);
  EXPECT_TRUE(dialog_->Visible());
  dialog_->Perform(WM_CLOSE, 0, 0);
  EXPECT_EQ(cancels_, 1);
}

TEST_F(UpdateProgressTest, EscapeLeavesAFormWithoutACancelButtonAlone) {
  // The cache dialog has no cancel button: Esc there does nothing of ours.
  Form3->Show();
  Form3->CheckBox2->SetFocus();
  const bool ticked = Form3->CheckBox2->Checked();
  Press(VK_ESCAPE);
  EXPECT_EQ(Form3->CheckBox2->Checked(), ticked);
  EXPECT_EQ(cancels_, 0);
}

class ProgressWindowTest : public HeadlessTest {
 protected:
  void SetUp() override { StartClient(15); }
};

TEST_F(ProgressWindowTest, TheLauncherWaitsWhileItShowsAndIsUsableOnceItCloses) {
  int cancels = 0;
  update::ProgressWindow window;
  window.Show([&] { ++cancels; });
  update::TUpdateProgress* first = window.Dialog();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(Form1->Enabled());
  window.Show([] {});  // shown once: the second call keeps the first dialog and its handler
  EXPECT_EQ(window.Dialog(), first);
  window.SetPercent(40);
  EXPECT_EQ(first->Label2->Caption(), "40%");
  first->Button1Click(first);
  EXPECT_EQ(cancels, 1);
  window.Close();
  EXPECT_EQ(window.Dialog(), nullptr);
  EXPECT_TRUE(Form1->Enabled());
  window.SetPercent(60);  // after the close nothing is left to set
}
