#include "tests/support/HeadlessFixture.h"
#include "ui/FormLoader.h"

using testing_support::HeadlessTest;
using namespace ui;

namespace {
class TTestForm : public TForm {
 public:
  using TForm::TForm;
  TPanel* Panel1 = nullptr;
  int created = 0;
  void FormCreate(TObject*) { ++created; }
  void Publish(Publisher& p) {
    p.Field("Panel1", Panel1);
    p.Handler("FormCreate", &TTestForm::FormCreate);
  }
};
}  // namespace

class FormLoaderTest : public HeadlessTest {
 protected:
  void SetUp() override { app_ = std::make_unique<TApplication>(); }
  TTestForm* Load(const String& text) {
    auto* form = new TTestForm(app_.get());
    LoadFormText(*form, "TTestForm", text, "Test.form", [form](Publisher& p) { form->Publish(p); });
    return form;
  }
};

TEST_F(FormLoaderTest, LoadsControlsSettingsAndBindings) {
  TTestForm* f = Load(
      "F: TTestForm {\n  Caption = \"标题 \\\"x\\\"\"\n  OnCreate = FormCreate\n"
      "  Panel1: TPanel {\n    Left = -3\n    Width = 20\n    Color = clMaroon\n  }\n}\n");
  ASSERT_NE(f->Panel1, nullptr);
  EXPECT_EQ(f->Caption(), "标题 \"x\"");
  EXPECT_EQ(f->Panel1->BoundsRect(), Bounds(-3, 0, 20, 0));
  EXPECT_EQ(f->Panel1->Color(), clMaroon);
  f->DoCreate();
  EXPECT_EQ(f->created, 1);
  EXPECT_TRUE(f->Panel1->HandleAllocated());
}

TEST_F(FormLoaderTest, ErrorsNameTheFileLineAndTheProblem) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"F: TOther {\n}", "Test.form:1: form class is TOther but the window is TTestForm"},
      {"F: TTestForm {\n  Panel1: TPanel {\n    Bogus = 1\n  }\n}",
       "Test.form:3: Panel1 has no property Bogus"},
      {"F: TTestForm {\n  Panel1: TPanel {}\n  Color = clNoSuch\n}",
       "Test.form:3: Color: unknown colour 'clNoSuch'"},
      {"F: TTestForm {\n  Panel1: TWidget {}\n}",
       "Test.form:2: unknown control class TWidget; register it first"},
      {"F: TTestForm {\n  OnCreate = Missing\n}",
       "Test.form:2: the window publishes no handler Missing"},
      {"F: TTestForm {\n  Panel1: TPanel { OnClick = FormCreate }\n  OnResize = FormCreate\n}", ""},
      {"F: TTestForm {\n  Caption = \"open\n}", "Test.form:2: text not closed with \""},
      {"F: TTestForm {\n}", "Test.form: the window needs a component Panel1 of its declared class"},
      {"F: TTestForm {\n  Panel1: TPanel {\n    Width = \"wide\"\n  }\n}",
       "Test.form:3: Width: expected a whole number"},
      // Menus hold their items only; icons name a menu of the same form.
      {"F: TTestForm {\n  Panel1: TPanel {\n    N1: TMenuItem {}\n  }\n}",
       "Test.form:3: Panel1 cannot hold a TMenuItem"},
      {"F: TTestForm {\n  Panel1: TPanel {}\n  M: TPopupMenu {\n    P: TPanel {}\n  }\n}",
       "Test.form:4: M cannot hold controls"},
      {"F: TTestForm {\n  Panel1: TPanel {}\n  T: TTrayIcon { PopupMenu = Panel1 }\n}",
       "Test.form: T: PopupMenu Panel1 is not a popup menu here"},
      {"F: TTestForm {\n  Panel1: TPanel {}\n  T: TTrayIcon { PopupMenu = M }\n"
       "  M: TPopupMenu {\n    N1: TMenuItem { Caption = \"x\" ShortCut = 116 }\n  }\n}",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (*c.message == 0) {
      EXPECT_NO_THROW(Load(c.text));
      continue;
    }
    try {
      Load(c.text);
      ADD_FAILURE() << "loaded";
    } catch (const EResourceError& e) {
      EXPECT_EQ(String(e.what()), c.message);
    }
  }
}
