// What the form library asks of a backend for forms: ownership and taskbar buttons, window
// state, errors for operations a window cannot do, and a modal loop whose form goes away.
#include <ostream>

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

namespace {
// A key message as a window procedure saw it.
struct Seen {
  std::uint32_t message;
  std::uintptr_t key;
  bool repeated;
  bool released;
  bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Seen& s) {
  return out << s.message << " " << s.key << (s.repeated ? " previous" : "")
             << (s.released ? " transition" : "");
}
}  // namespace

// Keys as the keyboard reports them: the modifiers around the key, an auto-repeat while a key
// is held, the previous and transition states set as the key goes; what the hook takes goes
// no further.
TEST_F(FormBackendTest, KeysReachTheFocusedWindowAsTheKeyboardReportsThem) {
  app_ = std::make_unique<TApplication>();
  auto* form = new TForm(app_.get());
  form->CreateHandles();
  form->Show();
  form->SetFocus();
  std::vector<Seen> seen;
  form->WindowProc = [&seen, form](TMessage& m) {
    if (m.Msg >= WM_KEYDOWN && m.Msg <= WM_SYSKEYDOWN + 1)
      seen.push_back({m.Msg, m.WParam, KeyRepeated(m.LParam), KeyReleased(m.LParam)});
    form->WndProc(m);
  };
  std::vector<std::uintptr_t> hooked;
  app_->OnMessage = [&hooked](TMsg& msg, bool& handled) {
    hooked.push_back(msg.wParam);
    handled = msg.message == WM_KEYDOWN && msg.wParam == VK_F9;
  };
  platform().PressKey('A', {.shift = true});
  platform().KeyDown('B');
  platform().KeyDown('B');
  platform().KeyUp('B');
  platform().PressKey(VK_F9);
  platform().PressKey('C', {.alt = true});
  app_->Run();
  constexpr std::uint32_t kSysKeyUp = WM_SYSKEYDOWN + 1;
  const std::vector<Seen> expected = {
      {WM_KEYDOWN, VK_SHIFT, false, false},
      {WM_KEYDOWN, 'A', false, false},
      {WM_KEYUP, 'A', true, true},
      {WM_KEYUP, VK_SHIFT, true, true},
      {WM_KEYDOWN, 'B', false, false},
      {WM_KEYDOWN, 'B', true, false},
      {WM_KEYUP, 'B', true, true},
      {WM_KEYUP, VK_F9, true, true},
      {WM_SYSKEYDOWN, VK_MENU, false, false},
      {WM_SYSKEYDOWN, 'C', false, false},
      {kSysKeyUp, 'C', true, true},
      {kSysKeyUp, VK_MENU, true, true},
  };
  EXPECT_EQ(seen, expected);
  // The hook saw every one of them, the F9 key-down it took included.
  EXPECT_EQ(hooked.size(), expected.size() + 1);
}
