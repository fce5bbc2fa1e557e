// Fonts follow the parent unless a control has its own; labels with word wrap break inside
// their width and grow only downwards; a list box's item height reaches the backend.
#include <cstring>

#include "tests/support/HeadlessFixture.h"
#include "ui/FormLoader.h"
#include "ui/graphics/PixelCanvas.h"

using testing_support::HeadlessTest;
using namespace ui;

namespace {

TFont FontOf(const char* name, int height) {
  TFont f;
  f.Name = name;
  f.Height = height;
  return f;
}

// Records what a label draws, measuring text as the headless backend does.
class RecordingCanvas : public CanvasImpl {
 public:
  struct Text {
    int x, y;
    String text;
    int width;
  };
  void SetClip(const TRect&) override {}
  void FillRect(const TRect&, Rgb) override {}
  void DrawPixels(const Pixels&, const TRect&, const TRect&, bool) override {}
  void FillPattern(const TRect&, const Pixels&, TPoint) override {}
  void TextOut(int x, int y, const String& text, const TFont& font, Rgb, bool, Rgb) override {
    texts.push_back({x, y, text, TextExtent(text, font).cx});
  }
  TSize TextExtent(const String& text, const TFont& font) override {
    return measure_.TextExtent(text, font);
  }
  std::vector<Text> texts;

 private:
  Pixels none_;
  PixelCanvas measure_{none_};
};

}  // namespace

class FontsAndLabelsTest : public HeadlessTest {
 protected:
  void SetUp() override { app_ = std::make_unique<TApplication>(); }
  TForm* NewForm() {
    auto* form = new TForm(app_.get());
    form->SetBounds(0, 0, 400, 300);
    return form;
  }
};

TEST_F(FontsAndLabelsTest, ControlsFollowTheirParentsFontUnlessTheyHaveTheirOwn) {
  struct Case {
    const char* what;
    bool windowed;
    bool inPanel;  // a grandchild of the form, through a panel that follows the form
    bool ownFont;
  };
  const Case cases[] = {
      {"windowless child", false, false, false},
      {"windowed child", true, false, false},
      {"windowless grandchild", false, true, false},
      {"windowed grandchild", true, true, false},
      {"windowless child, own font", false, false, true},
      {"windowed grandchild, own font", true, true, true},
  };
  const TFont own = FontOf("Arial", -20);
  for (const Case& c : cases) {
    TForm* form = NewForm();
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    TWinControl* parent = c.inPanel ? static_cast<TWinControl*>(panel) : form;
    TControl* control = c.windowed ? static_cast<TControl*>(new TEdit(form)) : new TLabel(form);
    control->SetParent(parent);
    if (c.ownFont) control->SetFont(own);
    form->CreateHandles();
    EXPECT_EQ(control->ParentFont(), !c.ownFont) << c.what;

    form->SetFont(FontOf("Tahoma", -16));
    const TFont want = c.ownFont ? own : FontOf("Tahoma", -16);
    EXPECT_EQ(control->Font(), want) << c.what;
    if (auto* w = dynamic_cast<TWinControl*>(control)) {
      EXPECT_EQ(Native(*w).FontSet(), want) << c.what;
    }
    // The form's own font makes it no follower, its children still are.
    EXPECT_FALSE(form->ParentFont()) << c.what;
    EXPECT_TRUE(panel->ParentFont()) << c.what;
    delete form;
  }
}

TEST_F(FontsAndLabelsTest, AControlGivenAParentTakesItsFontUnlessItHasItsOwn) {
  struct Case {
    const char* what;
    bool windowed;
    bool ownFont;
    bool backToParentFont;  // ParentFont set back to true after the move
    TFont want;
  };
  const TFont own = FontOf("Arial", -20);
  const TFont first = FontOf("Tahoma", -16), second = FontOf("Verdana", -13);
  const Case cases[] = {
      {"windowless follower", false, false, false, second},
      {"windowed follower", true, false, false, second},
      {"windowless with its own font", false, true, false, own},
      {"windowed with its own font", true, true, false, own},
      {"own font, then ParentFont again", true, true, true, second},
  };
  for (const Case& c : cases) {
    TForm* form = NewForm();
    form->SetFont(first);
    auto* panel = new TPanel(form);
    panel->SetFont(second);
    panel->SetParent(form);
    form->CreateHandles();
    TControl* control = c.windowed ? static_cast<TControl*>(new TEdit(form)) : new TLabel(form);
    control->SetParent(form);
    EXPECT_EQ(control->Font(), first) << c.what;
    if (c.ownFont) control->SetFont(own);

    control->SetParent(panel);
    if (c.backToParentFont) control->SetParentFont(true);
    EXPECT_EQ(control->Font(), c.want) << c.what;
    EXPECT_EQ(control->ParentFont(), !c.ownFont || c.backToParentFont) << c.what;
    if (auto* w = dynamic_cast<TWinControl*>(control)) {
      EXPECT_EQ(Native(*w).FontSet(), c.want) << c.what;
    }
    // The panel has a font of its own: the form's next change passes it by.
    form->SetFont(FontOf("Tahoma", -9));
    EXPECT_EQ(control->Font(), c.want) << c.what;
    delete form;
  }
}

TEST_F(FontsAndLabelsTest, DesignedFontsAndParentFont) {
  class TFontForm : public TForm {
   public:
    using TForm::TForm;
  };
  auto* form = new TFontForm(app_.get());
  LoadFormText(*form, "TFontForm",
               "F: TFontForm {\n  Font.Height = -16\n"
               "  Follows: TLabel { Caption = \"a\" }\n"
               "  Own: TLabel { Font.Height = -11 }\n"
               "  Back: TPanel {\n    Font.Height = -11\n    ParentFont = true\n"
               "    Inner: TEdit { }\n  }\n}\n",
               "Fonts.form", [](Publisher&) {});
  auto font = [&](const char* name) {
    return static_cast<TControl*>(form->FindComponent(name))->Font().Height;
  };
  EXPECT_EQ(font("Follows"), -16);
  EXPECT_EQ(font("Own"), -11);
  EXPECT_EQ(font("Back"), -16);
  EXPECT_EQ(font("Inner"), -16);
  form->SetFont(FontOf("Tahoma", -20));
  EXPECT_EQ(font("Follows"), -20);
  EXPECT_EQ(font("Own"), -11);
  EXPECT_EQ(font("Inner"), -20);
  delete form;
}

TEST_F(FontsAndLabelsTest, TheCacheDialogDrawsAtItsFontAndTheOtherWindowsKeepTheirs) {
  StartClient(15);
  for (int i = 0; i < Form3->ComponentCount(); ++i) {
    auto* control = dynamic_cast<TControl*>(Form3->Components(i));
    if (!control) continue;
    EXPECT_EQ(control->Font(), FontOf("Tahoma", -16)) << control->Name;
    if (auto* w = dynamic_cast<TWinControl*>(control)) {
      EXPECT_EQ(Native(*w).FontSet().Height, -16) << control->Name;
    }
  }
  // The launcher's and the game window's forms and labels are designed at -11.
  for (TForm* form : {static_cast<TForm*>(Form1), static_cast<TForm*>(Form2)})
    for (int i = 0; i < form->ComponentCount(); ++i) {
      if (auto* control = dynamic_cast<TControl*>(form->Components(i))) {
        EXPECT_EQ(control->Font().Height, -11) << form->Name << "." << control->Name;
      }
    }
}

TEST_F(FontsAndLabelsTest, WrappedLabelsBreakInsideTheirWidthAndGrowOnlyDownwards) {
  // At -10 the headless measure gives 6 pixels a character and 12 a line.
  struct Case {
    const char* what;
    bool wordWrap;
    String caption;
    TSize designed;
    std::vector<String> lines;
    TSize after;
  };
  const Case cases[] = {
      {"Latin text breaks at spaces", true, "aaa bbb ccc", {42, 12}, {"aaa bbb", "ccc"}, {42, 24}},
      {"CJK breaks between characters",
       true,
       "该操作会删除缓存",
       {30, 12},
       {"该操作会删", "除缓存"},
       {30, 24}},
      {"a long word breaks anywhere",
       true,
       "abcdefghij",
       {24, 12},
       {"abcd", "efgh", "ij"},
       {24, 36}},
      {"a caption that fits leaves the size", true, "ab", {42, 30}, {"ab"}, {42, 30}},
      {"an empty caption draws nothing", true, "", {42, 30}, {}, {42, 30}},
      {"without word wrap the label widens",
       false,
       "aaa bbb ccc",
       {42, 12},
       {"aaa bbb ccc"},
       {66, 12}},
  };
  for (const Case& c : cases) {
    TForm* form = NewForm();
    form->SetFont(FontOf("Tahoma", -10));
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->SetBounds(10, 20, c.designed.cx, c.designed.cy);
    label->SetWordWrap(c.wordWrap);
    label->SetCaption(c.caption);
    form->CreateHandles();

    RecordingCanvas canvas;
    label->PaintOn(TCanvas(canvas, {0, 0}, label->ClientRect()));
    std::vector<String> drawn;
    for (std::size_t i = 0; i < canvas.texts.size(); ++i) {
      const auto& t = canvas.texts[i];
      drawn.push_back(t.text);
      EXPECT_EQ(t.x, 0) << c.what;
      EXPECT_EQ(t.y, int(i) * 12) << c.what;
      if (c.wordWrap) {
        EXPECT_LE(t.width, c.designed.cx) << c.what << ": " << t.text;
      }
    }
    EXPECT_EQ(drawn, c.lines) << c.what;
    EXPECT_EQ(label->BoundsRect(), Bounds(10, 20, c.after.cx, c.after.cy)) << c.what;
    // Painting again at the new size changes nothing.
    Native(*form).Render();
    EXPECT_EQ(label->BoundsRect(), Bounds(10, 20, c.after.cx, c.after.cy)) << c.what;
    delete form;
  }
}

TEST_F(FontsAndLabelsTest, TheCacheDialogsLabelsKeepTheirDesignedWidth) {
  StartClient(15);
  Native(*Form3).Render();
  EXPECT_EQ(Form3->Label1->BoundsRect(), Bounds(23, 76, 288, 38));
  EXPECT_EQ(Form3->Label2->Width(), 222);
  EXPECT_GE(Form3->Label2->Height(), 19);
}

TEST_F(FontsAndLabelsTest, AListBoxsItemHeightReachesTheBackend) {
  StartClient(15);
  EXPECT_EQ(Form3->ListBox1->ItemHeight(), 19);
  EXPECT_EQ(Native(*Form3->ListBox1).ItemHeight(), 19);
  Form3->ListBox1->SetItemHeight(24);
  EXPECT_EQ(Native(*Form3->ListBox1).ItemHeight(), 24);

  // Set before the window exists: given to the window when it is made.
  TForm* form = NewForm();
  auto* list = new TListBox(form);
  list->SetParent(form);
  list->SetItemHeight(30);
  list->AddItem("一");
  form->CreateHandles();
  EXPECT_EQ(Native(*list).ItemHeight(), 30);
  EXPECT_EQ(Native(*list).Items(), std::vector<String>{"一"});
  // Only list boxes have rows.
  EXPECT_THROW(Native(*form).SetItemHeight(19), NotSupported);
  delete form;
}
