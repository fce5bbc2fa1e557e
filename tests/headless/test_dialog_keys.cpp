// The keyboard in our own forms: focus on show, Tab and Shift+Tab in tab order, Space and
// Enter on the focused control, pages left alone. Keys are posted as the user's keyboard would
// send them: to whichever window has the focus when the loop takes them.
#include "tests/support/HeadlessFixture.h"
#include "ui/DialogKeys.h"
#include "ui/FormLoader.h"

using testing_support::HeadlessTest;
using namespace ui;

namespace {

struct Stroke {
  int key;
  bool shift = false;
};
constexpr Stroke kTab{VK_TAB};
constexpr Stroke kBackTab{VK_TAB, true};

}  // namespace

class DialogKeysTest : public HeadlessTest {
 protected:
  void SetUp() override { StartClient(15); }
  // The name of the control of form that has the focus, "" when none has.
  static String FocusIn(const TWinControl& form) {
    for (TControl* c : form.Controls())
      if (auto* w = dynamic_cast<TWinControl*>(c)) {
        if (w->Focused()) return w->Name;
        if (String inner = FocusIn(*w); !inner.empty()) return inner;
      }
    return "";
  }
  void Post(Stroke s) { platform().PressKey(s.key, {.shift = s.shift}); }
  void Press(Stroke s) {
    Post(s);
    app_->Run();
  }
  void Type(const String& text) { Native(*Form3->Edit1).Type(text); }
  void StartGame() {
    HandOverGame(15, "http://game.example/play");
    Game().FinishLoad();
  }
  std::vector<String> Lines() const { return Form3->ListBox1->Items(); }
};

TEST_F(DialogKeysTest, TabStopsAreTheDesignedControlsInTabOrder) {
  const std::vector<TWinControl*> expected = {Form3->CheckBox2, Form3->CheckBox1, Form3->Edit1,
                                              Form3->Button1, Form3->ListBox1};
  EXPECT_EQ(TabOrderList(*Form3), expected);
  // Panels and browsers are never stops: the windows focus their browsers themselves.
  EXPECT_FALSE(Form2->Panel1->TabStop());
  EXPECT_FALSE(Form2->WebBrowser1->TabStop());
  EXPECT_TRUE(TabOrderList(*Form2).empty());
}

TEST_F(DialogKeysTest, TheOrderWalksPanelsWhereTheyStandAndHonoursTabStop) {
  auto* form = new TForm(app_.get());
  LoadFormText(*form, "TForm",
               "F: TForm {\n"
               "  Edit9: TEdit {\n    TabOrder = 2\n  }\n"
               "  Panel9: TPanel {\n    TabOrder = 0\n"
               "    Button9: TButton {\n      TabOrder = 1\n    }\n"
               "    Edit8: TEdit {\n      TabOrder = 0\n    }\n  }\n"
               "  Check9: TCheckBox {\n    TabOrder = 1\n    TabStop = false\n  }\n"
               "}\n",
               "Test.form", [](Publisher&) {});
  std::vector<String> names;
  for (TWinControl* c : TabOrderList(*form)) names.push_back(c->Name);
  EXPECT_EQ(names, (std::vector<String>{"Edit8", "Button9", "Edit9"}));
}

TEST_F(DialogKeysTest, ShowingAFormFocusesItsActiveControlElseItsFirstTabStop) {
  Form3->Show();
  EXPECT_EQ(FocusIn(*Form3), "CheckBox2");
  // A control that cannot take the focus is passed over.
  Form3->Hide();
  Form3->CheckBox2->SetEnabled(false);
  Form3->Show();
  EXPECT_EQ(FocusIn(*Form3), "CheckBox1");
  // The game window focuses its page once the game shows, and again when it comes back.
  StartGame();
  EXPECT_TRUE(Form2->WebBrowser1->Focused());
  Form3->CheckBox1->SetFocus();
  Press({VK_F9});
  EXPECT_FALSE(Form2->Visible());
  Press({VK_F9});
  EXPECT_TRUE(Form2->Visible());
  EXPECT_TRUE(Form2->WebBrowser1->Focused());
}

using LauncherKeysTest = HeadlessTest;

TEST_F(LauncherKeysTest, TheLauncherInTestModeFocusesItsAddressBox) {
  StartClient(0);
  EXPECT_TRUE(Form1->Edit1->Focused());
}

TEST_F(DialogKeysTest, TabWalksTheEnabledStopsAndWraps) {
  struct Walk {
    const char* name;
    bool purgeEnabled;
    std::vector<Stroke> strokes;
    std::vector<String> focus;  // after each stroke
  };
  const Walk walks[] = {
      {"forward, purge disabled",
       false,
       {kTab, kTab, kTab, kTab, kTab},
       {"CheckBox1", "Edit1", "ListBox1", "CheckBox2", "CheckBox1"}},
      {"forward, purge enabled",
       true,
       {kTab, kTab, kTab, kTab, kTab},
       {"CheckBox1", "Edit1", "Button1", "ListBox1", "CheckBox2"}},
      {"backward, purge disabled",
       false,
       {kBackTab, kBackTab, kBackTab, kBackTab},
       {"ListBox1", "Edit1", "CheckBox1", "CheckBox2"}},
      {"backward, purge enabled",
       true,
       {kBackTab, kBackTab, kBackTab, kBackTab, kBackTab},
       {"ListBox1", "Button1", "Edit1", "CheckBox1", "CheckBox2"}},
      {"there and back",
       true,
       {kTab, kTab, kTab, kBackTab, kBackTab},
       {"CheckBox1", "Edit1", "Button1", "Edit1", "CheckBox1"}},
  };
  for (const Walk& walk : walks) {
    SCOPED_TRACE(walk.name);
    Type(walk.purgeEnabled ? "yes" : "");
    ASSERT_EQ(Form3->Button1->Enabled(), walk.purgeEnabled);
    Form3->Hide();
    Form3->Show();
    ASSERT_EQ(FocusIn(*Form3), "CheckBox2");
    for (std::size_t i = 0; i < walk.strokes.size(); ++i) {
      Press(walk.strokes[i]);
      EXPECT_EQ(FocusIn(*Form3), walk.focus[i]) << "after stroke " << i + 1;
    }
  }
  // Nothing was toggled or pressed on the way.
  EXPECT_TRUE(Form3->CheckBox2->Checked());
  EXPECT_FALSE(Form3->CheckBox1->Checked());
  EXPECT_TRUE(Lines().empty());
}

TEST_F(DialogKeysTest, TabFromTheFormItselfStartsAtEitherEnd) {
  Form3->Show();
  for (const auto& [stroke, expected] :
       {std::pair{kTab, "CheckBox2"}, std::pair{kBackTab, "ListBox1"}}) {
    Form3->SetFocus();
    Press(stroke);
    EXPECT_EQ(FocusIn(*Form3), expected);
  }
}

TEST_F(DialogKeysTest, SpaceTicksTheFocusedCheckBoxAndEnterDoesNot) {
  Form3->Show();
  Press(kTab);
  ASSERT_EQ(FocusIn(*Form3), "CheckBox1");
  Press({VK_SPACE});
  EXPECT_TRUE(Form3->CheckBox1->Checked());
  Press({VK_RETURN});
  EXPECT_TRUE(Form3->CheckBox1->Checked());
  Press({VK_SPACE});
  EXPECT_FALSE(Form3->CheckBox1->Checked());
  EXPECT_TRUE(Form3->CheckBox2->Checked());
  // In the edit box Space and Enter are the edit box's own.
  for (int key : {VK_SPACE, VK_RETURN})
    EXPECT_FALSE(DialogKey({Form3->Edit1->Handle(), WM_KEYDOWN, std::uintptr_t(key), 1})) << key;
}

TEST_F(DialogKeysTest, SpaceAndEnterPressTheFocusedButtonOnce) {
  platform().Cache.Add("http://a.example/");
  Form3->CheckBox1->SetChecked(true);
  Form3->CheckBox2->SetChecked(false);
  Type("yes");
  Form3->Show();
  Form3->Button1->SetFocus();
  Press({VK_SPACE});
  EXPECT_EQ(Lines(), std::vector<String>{"浏览器缓存清理成功！"});
  EXPECT_EQ(platform().Cache.DeleteAttempts.size(), 1u);
  Press({VK_RETURN});
  EXPECT_EQ(Lines().size(), 2u);
  // A held key repeats its key-down; the repeats are not more presses.
  for (int key : {VK_SPACE, VK_RETURN}) {
    for (int i = 0; i < 3; ++i) platform().KeyDown(key);
    platform().KeyUp(key);
  }
  app_->Run();
  EXPECT_EQ(Lines().size(), 4u);
  // A disabled button is never pressed, even when a key reaches it.
  Type("no");
  Keystroke(VK_SPACE, {}, Form3->Button1->Handle());
  EXPECT_EQ(Lines().size(), 4u);
}

TEST_F(DialogKeysTest, KeysAloneThroughTheModalDialogFromTheWindowMenu) {
  StartGame();
  Type("yes");
  TControl& menuButton = *Form2->GraphicControl14;
  platform().ClickAt(menuButton.ClientToScreen({menuButton.Width() / 2, menuButton.Height() / 2}));
  app_->Run();
  ASSERT_TRUE(platform().MenuOpen());
  // Typed ahead: the modal loop takes them once the dialog shows with its first stop focused.
  for (Stroke s : {kTab, Stroke{VK_SPACE}, kTab, kTab, Stroke{VK_SPACE}}) Post(s);
  platform().ChooseMenuItem(2);
  EXPECT_TRUE(Form3->CheckBox1->Checked());
  EXPECT_EQ(Lines().size(), 2u);
  EXPECT_EQ(Lines().front(), "浏览器缓存清理成功！");
}

TEST_F(DialogKeysTest, PagesKeepTheirKeysAndTheGlobalKeysStillWork) {
  StartGame();
  Form3->Show();
  Form3->CheckBox1->SetFocus();
  // Aimed at a browser, Tab, Space and Enter are the page's, in either window.
  for (NativeHandle page : {Form2->WebBrowser1->Handle(), Form1->WebBrowser1->Handle()})
    for (int key : {VK_TAB, VK_SPACE, VK_RETURN})
      EXPECT_FALSE(DialogKey({page, WM_KEYDOWN, std::uintptr_t(key), 1})) << key;
  platform().DialogMessages.clear();
  Keystroke(VK_TAB, {}, Form2->WebBrowser1->Handle());
  EXPECT_EQ(platform().DialogMessages.size(), 1u);  // handed to the page
  EXPECT_TRUE(Form3->CheckBox1->Focused());
  // F5 from the dialog still reloads the game, and nothing of the dialog moves.
  const std::size_t requests = Game().Requests().size();
  Press({VK_F5});
  EXPECT_EQ(Game().Requests().size(), requests + 1);
  EXPECT_TRUE(Form3->CheckBox1->Focused());
  // Ctrl+Tab is not ours.
  platform().SetKeyDown(VK_CONTROL, true);
  EXPECT_FALSE(DialogKey({Form3->CheckBox1->Handle(), WM_KEYDOWN, VK_TAB, 1}));
  platform().SetKeyDown(VK_CONTROL, false);
}
