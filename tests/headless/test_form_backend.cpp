// What the form library asks of a backend for forms: ownership and taskbar buttons, window
// state, errors for operations a window cannot do, and a modal loop whose form goes away.
#include "tests/support/HeadlessFixture.h"

using testing_support::HeadlessTest;
using namespace ui;

class FormBackendTest : public HeadlessTest {};

TEST_F(FormBackendTest, OnlyFormsThatAskForItLeaveTheMainFormsOwnership) {
  StartClient(15);
  const auto& launcher = Native(*Form1);
  EXPECT_EQ(launcher.Owner(), nullptr);
  EXPECT_TRUE(launcher.HasTaskbarButton());
  // The cache dialog stays owned by the launcher: no button of its own.
  EXPECT_EQ(Native(*Form3).Owner(), &launcher);
  EXPECT_FALSE(Native(*Form3).HasTaskbarButton());

  // A form that asks for its own button, before or after its window exists.
  for (const bool beforeWindow : {true, false}) {
    auto* form = new TForm(app_.get());
    if (beforeWindow) form->SetOwnTaskBarButton(true);
    form->CreateHandles();
    if (!beforeWindow) form->SetOwnTaskBarButton(true);
    auto& native = Native(*form);
    EXPECT_EQ(native.Owner(), nullptr) << beforeWindow;
    EXPECT_TRUE(native.HasTaskbarButton()) << beforeWindow;
    form->Show();

    // Minimising the launcher takes its owned windows along, not this one.
    Form1->SetWindowState(TWindowState::wsMinimized);
    EXPECT_TRUE(Native(*Form3).IsMinimized());
    EXPECT_FALSE(native.IsMinimized());
    EXPECT_EQ(form->WindowState(), TWindowState::wsNormal);
    Form1->SetWindowState(TWindowState::wsNormal);
    form->SetOwnTaskBarButton(false);
    EXPECT_EQ(native.Owner(), &launcher);
    delete form;
  }
}

TEST_F(FormBackendTest, MinimiseAndRestoreGoThroughTheWindowState) {
  StartClient(15);
  Form2->SetWindowState(TWindowState::wsMinimized);
  EXPECT_TRUE(Native(*Form2).IsMinimized());
  EXPECT_EQ(Form2->WindowState(), TWindowState::wsMinimized);
  Form2->SetWindowState(TWindowState::wsNormal);
  EXPECT_FALSE(Native(*Form2).IsMinimized());
  // Restoring leaves a hidden form hidden.
  EXPECT_FALSE(Native(*Form2).IsVisible());
}

TEST_F(FormBackendTest, AnOperationAWindowCannotDoRaisesNamingBackendAndOperation) {
  StartClient(15);
  try {
    Native(*Form1).SetItems({"x"});
    FAIL() << "no error";
  } catch (const NotSupported& e) {
    EXPECT_EQ(e.Message(), "The headless backend cannot do SetItems on this window.");
  }
  EXPECT_THROW(Native(*Form2->Panel1).GetChecked(), Exception);
}

TEST_F(FormBackendTest, AFormDestroyedByItsOwnModalLoopIsNotTouchedAfterwards) {
  app_ = std::make_unique<TApplication>();
  auto* main = new TForm(app_.get());
  main->SetBounds(0, 0, 200, 100);
  main->CreateHandles();
  auto* dialog = new TForm(app_.get());
  dialog->CreateHandles();
  // The user resizes the main form while the dialog runs; its handler frees the dialog.
  main->OnResize = [&dialog](TObject*) {
    delete dialog;
    dialog = nullptr;
  };
  Native(*main).UserSetBounds(Bounds(0, 0, 300, 100));
  const std::size_t before = platform().Windows().size();
  TForm* const running = dialog;
  running->ShowModal();  // returns without touching the freed form (ASan would say otherwise)
  EXPECT_EQ(dialog, nullptr);
  EXPECT_EQ(platform().Windows().size(), before - 1);
}
