#include "tests/support/HeadlessFixture.h"
#include "ui/Bitmap.h"

using testing_support::HeadlessTest;
using testing_support::StyleOf;
using namespace ui;

namespace {
const String kGame = "http://game.example/play";
}  // namespace

class GameWindowTest : public HeadlessTest {
 protected:
  void StartGame(int channel = 15) {
    StartClient(channel);
    HandOverGame(channel, kGame);
  }
  void Click(TControl& control) {
    platform().ClickAt(control.ClientToScreen({control.Width() / 2, control.Height() / 2}));
    app_->Run();
  }
  TRect BrowserBounds() const { return Form2->WebBrowser1->BoundsRect(); }
  TRect FittedBrowser() const {
    return Bounds(-3, -3, Form2->Panel2->Width() + 6, Form2->Panel2->Height() + 6);
  }
};

TEST_F(GameWindowTest, DesignedLayoutAndOwnTaskbarButton) {
  StartClient(15);
  EXPECT_EQ(Form2->Caption(), "Talvor-V2.0");
  EXPECT_EQ(Form2->Width(), 1536);
  EXPECT_EQ(Form2->Height(), 832);
  const auto& style = Native(*Form2).Style();
  EXPECT_TRUE(style.borderless);
  EXPECT_TRUE(style.appWindow);
  EXPECT_EQ(style.owner, nullptr);
  // The padding frames the title bar and page; the button strip ends 5 before the bar's end.
  struct Box {
    TControl* control;
    TRect bounds;
  };
  const Box boxes[] = {
      {Form2->Panel1, Bounds(2, 2, 1532, 30)},
      {Form2->Panel3, Bounds(1532 - 5 - 124, 0, 124, 30)},
      {Form2->Panel4, Bounds(0, 0, 273, 30)},
      {Form2->Panel2, Bounds(2, 32, 1532, 798)},
      {Form2->GraphicControl14, Bounds(0, 0, 30, 30)},
      {Form2->GraphicControl13, Bounds(31, 0, 30, 30)},
      {Form2->GraphicControl12, Bounds(62, 0, 30, 30)},
      {Form2->GraphicControl15, Bounds(62, 0, 30, 30)},
      {Form2->GraphicControl11, Bounds(93, 0, 30, 30)},
      {Form2->Image1, Bounds(0, 0, 146, 30)},
      {Form2->Image2, Bounds(136, 0, 137, 30)},
  };
  for (const Box& b : boxes) EXPECT_EQ(b.control->BoundsRect(), b.bounds) << b.control->Name;
  EXPECT_TRUE(Form2->GraphicControl12->Visible());
  EXPECT_FALSE(Form2->GraphicControl15->Visible());
  EXPECT_EQ(Form2->Image1->Picture().Width(), 148);
  EXPECT_EQ(Form2->Image2->Picture().Width(), 9);
  EXPECT_EQ(Form2->GraphicControl11->SkinDown()->Width(), 30);
  EXPECT_FALSE(Game().ControlVisible());
}

TEST_F(GameWindowTest, TitleBarIsTiledAfterEachPaint) {
  StartClient(15);
  TBitmap tile;
  tile.LoadFromResourceName("Bitmap_1");
  ASSERT_EQ(tile.Width(), 70);
  ASSERT_EQ(tile.Height(), 30);
  const Pixels& bar = Native(*Form2->Panel1).Render();
  // The free stretch between the logo strip and the buttons, and the right padding.
  for (int x : {300, 701, 1000, 1530})
    for (int y : {0, 14, 29}) EXPECT_EQ(bar.At(x, y), tile.Data().At(x % 70, y)) << x << "," << y;
}

TEST_F(GameWindowTest, WindowModesForWorkAreas) {
  struct Case {
    TRect work;
    TRect restored;
  };
  const Case cases[] = {
      {{0, 0, 1920, 1040}, Bounds(192, 104, 1536, 832)},
      {{0, 0, 1366, 728}, Bounds(137, 64, 1092, 600)},
      {{0, 0, 900, 700}, Bounds(50, 50, 800, 600)},
      {{0, 0, 780, 560}, Bounds(-10, -20, 800, 600)},
      {{0, 0, 1280, 984}, Bounds(128, 98, 1024, 787)},
      // A taskbar 60 wide at the left: neither mode covers it.
      {{60, 0, 1920, 1080}, Bounds(60 + 186, 108, 1488, 864)},
      // No work area to read: the screen.
      {{0, 0, 0, 0}, Bounds(192, 108, 1536, 864)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.work.Width()) + "x" + std::to_string(c.work.Height()));
    platform().SetWorkArea(c.work);
    StartClient(15);
    EXPECT_EQ(Form2->Width(), c.restored.Width());
    EXPECT_EQ(Form2->Height(), c.restored.Height());
    // The first show centres it in the work area as restore does.
    Form2->Show();
    EXPECT_EQ(Form2->BoundsRect(), c.restored);
    Form2->SetBounds(0, 0, 800, 600);
    Form2->ApplyWindowMode(0);
    EXPECT_EQ(Form2->BoundsRect(), c.restored);
    Form2->ApplyWindowMode(1);
    // The whole work area, origin included; the minimum size still applies.
    const TRect work = c.work.IsEmpty() ? TRect{0, 0, 1920, 1080} : c.work;
    EXPECT_EQ(Form2->BoundsRect(), Bounds(work.Left, work.Top, std::max(800, work.Width()),
                                          std::max(600, work.Height())));
    EXPECT_EQ(BrowserBounds(), FittedBrowser());
  }
}

TEST_F(GameWindowTest, ButtonsAndDoubleClickSwitchModes) {
  StartGame();
  Click(*Form2->GraphicControl12);
  EXPECT_TRUE(Form2->Maximized());
  EXPECT_EQ(Form2->BoundsRect(), (TRect{0, 0, 1920, 1040}));
  EXPECT_FALSE(Form2->GraphicControl12->Visible());
  EXPECT_TRUE(Form2->GraphicControl15->Visible());
  EXPECT_EQ(BrowserBounds(), FittedBrowser());
  Click(*Form2->GraphicControl15);
  EXPECT_FALSE(Form2->Maximized());
  EXPECT_EQ(Form2->BoundsRect(), Bounds(192, 104, 1536, 832));
  EXPECT_TRUE(Form2->GraphicControl12->Visible());
  EXPECT_FALSE(Form2->GraphicControl15->Visible());
  // A double click on the bare title bar toggles.
  for (bool maximized : {true, false}) {
    const TPoint bare = Form2->Panel1->ClientToScreen({700, 15});
    platform().MouseAt(bare, headless::MouseAction::DoubleClick);
    platform().MouseAt(bare, headless::MouseAction::Up);
    app_->Run();
    EXPECT_EQ(Form2->Maximized(), maximized);
    EXPECT_EQ(Form2->GraphicControl15->Visible(), maximized);
  }
  // Any other mode only sets the buttons and the browser's size.
  Form2->WebBrowser1->SetBounds(-3, -3, 10, 10);
  Form2->ApplyWindowMode(5);
  EXPECT_EQ(Form2->BoundsRect(), Bounds(192, 104, 1536, 832));
  EXPECT_EQ(BrowserBounds(), FittedBrowser());
}

TEST_F(GameWindowTest, MinimiseKeepsModeSizeAndPlace) {
  StartGame();
  Form2->ApplyWindowMode(1);
  Click(*Form2->GraphicControl13);
  EXPECT_TRUE(Native(*Form2).IsMinimized());
  EXPECT_TRUE(Form2->Maximized());
  EXPECT_EQ(Form2->BoundsRect(), (TRect{0, 0, 1920, 1040}));
}

TEST_F(GameWindowTest, TitleBarDragNeedsTheLeftButtonAndARestoredWindow) {
  StartGame();
  Form2->Panel1MouseDown(Form2->Panel1, TMouseButton::mbRight, 0, 5, 5);
  Form2->Panel1MouseDown(Form2->Panel1, TMouseButton::mbMiddle, 0, 5, 5);
  EXPECT_TRUE(platform().Drags().empty());
  // A press on the bare title bar moves the window itself, not the panel.
  const TPoint bare = Form2->Panel1->ClientToScreen({700, 15});
  platform().MouseAt(bare, headless::MouseAction::Down);
  app_->Run();
  ASSERT_EQ(platform().Drags().size(), 1u);
  EXPECT_EQ(platform().Drags()[0].window, &Native(*Form2));
  EXPECT_EQ(platform().Drags()[0].part, WindowPart::Caption);
  Form2->ApplyWindowMode(1);
  Form2->Panel1MouseDown(Form2->Panel1, TMouseButton::mbLeft, 0, 5, 5);
  EXPECT_EQ(platform().Drags().size(), 1u);
}

TEST_F(GameWindowTest, EdgeRuleThroughTheWindowProcedure) {
  StartGame();
  Form2->SetBounds(100, 50, 800, 600);
  struct Case {
    int x, y, normal, maximized;
  };
  const Case cases[] = {
      {100, 50, HTTOPLEFT, HTTOPLEFT},
      {899, 51, HTTOPRIGHT, HTTOPRIGHT},
      {101, 649, HTBOTTOMLEFT, HTBOTTOMLEFT},
      {899, 649, HTBOTTOMRIGHT, HTBOTTOMRIGHT},
      {100, 300, HTLEFT, HTLEFT},
      {898, 300, HTRIGHT, HTRIGHT},
      {500, 649, HTBOTTOM, HTBOTTOM},
      {500, 51, HTTOP, HTTOP},
      {500, 50, HTCAPTION, HTCLIENT},
      {500, 300, HTCLIENT, HTCLIENT},
  };
  for (bool maximized : {false, true}) {
    // The flag alone: the rule reads it, whatever the size.
    if (maximized) {
      Form2->ApplyWindowMode(1);
      Form2->SetBounds(100, 50, 800, 600);
    }
    for (const Case& c : cases)
      EXPECT_EQ(Form2->Perform(WM_NCHITTEST, 0, MakeLParam(c.x, c.y)),
                maximized ? c.maximized : c.normal)
          << c.x << "," << c.y << " " << maximized;
  }
  // Presses on the 2-pixel ring start the system's resize there.
  Form2->ApplyWindowMode(0);
  Form2->SetBounds(100, 50, 800, 600);
  platform().ClickAt({100, 300});
  platform().ClickAt({899, 649});
  app_->Run();
  ASSERT_EQ(platform().Drags().size(), 2u);
  EXPECT_EQ(platform().Drags()[0].part, WindowPart::Left);
  EXPECT_EQ(platform().Drags()[1].part, WindowPart::BottomRight);
}

TEST_F(GameWindowTest, AUserResizeRefitsTheBrowserWhateverTheMessageOrder) {
  StartGame();
  // The window system reports a left or top edge drag as a move and then a size change
  // (Win32's DefWindowProc and GTK's configure handling both do); a right or bottom edge
  // drag as a size change alone.
  const TRect drags[] = {
      Bounds(132, 104, 1596, 832),  // moved and resized
      Bounds(132, 104, 1400, 700),  // resized alone
      Bounds(172, 134, 1360, 670),  // moved and resized
  };
  for (const TRect& drag : drags) {
    Native(*Form2).UserSetBounds(drag);
    platform().ProcessMessages();
    EXPECT_EQ(Form2->Panel2->Width(), drag.Width() - 4);
    EXPECT_EQ(BrowserBounds(), FittedBrowser()) << drag.Width();
  }
}

TEST_F(GameWindowTest, CompletionsBeforeTheStartChangeNothing) {
  StartClient(15);
  Game().FinishLoad();
  Game().CompleteFrame("about:blank");
  EXPECT_FALSE(Form2->GameShown());
  EXPECT_FALSE(Game().ControlVisible());
  EXPECT_EQ(Form2->Label1->Caption(), "   ");
  EXPECT_EQ(Form2->ActiveControl(), nullptr);
  Form2->WebBrowser1->SetLeft(50);
  Game().Events().DownloadComplete();
  EXPECT_EQ(Form2->WebBrowser1->Left(), 50);
}

TEST_F(GameWindowTest, CompletionShowsStylesFocusesAndTitlesThePage) {
  platform().SetAnsiCodePage("CP1252");
  platform().Pages[kGame] = {"Drache 龙 Realm", String("CSS1Compat")};
  StartGame();
  Game().FinishLoad();
  auto doc = Game().DocumentObject();
  EXPECT_TRUE(Form2->GameShown());
  EXPECT_TRUE(Game().ControlVisible());
  EXPECT_EQ(StyleOf(doc, "documentElement", "overflow"), "hidden");
  EXPECT_EQ(StyleOf(doc, "body", "border"), "none");
  EXPECT_EQ(StyleOf(doc, "body", "borderWidth"), "");
  EXPECT_EQ(Form2->ActiveControl(), Form2->WebBrowser1);
  EXPECT_TRUE(Native(*Form2->WebBrowser1).Focused());
  // Through the ANSI code page: what it cannot hold comes out as its default character.
  EXPECT_EQ(Form2->Label1->Caption(), "Drache ? Realm");
  EXPECT_TRUE(platform().MessageBoxes().empty());
}

TEST_F(GameWindowTest, FrameCompletionWhileBusyStillSetsBorderAndTitle) {
  platform().Pages[kGame] = {"Top", String("BackCompat")};
  StartGame();
  Game().FinishLoad();
  auto doc = Game().DocumentObject();
  doc->Get("body").Get("style").Put("overflow", OleVariant("auto"));
  doc->Get("body").Get("style").Put("border", OleVariant("1px solid"));
  doc->Properties["title"] = OleVariant("Top again");
  Game().SetBusy(true);
  Game().CompleteFrame("http://game.example/frame");
  EXPECT_EQ(StyleOf(doc, "body", "overflow"), "auto");
  EXPECT_EQ(StyleOf(doc, "body", "border"), "none");
  EXPECT_EQ(Form2->Label1->Caption(), "Top again");
  // A download while busy refits the browser but leaves the style alone.
  Form2->WebBrowser1->SetLeft(50);
  Game().Events().DownloadComplete();
  EXPECT_EQ(BrowserBounds(), FittedBrowser());
  EXPECT_EQ(StyleOf(doc, "body", "overflow"), "auto");
  // Idle again: the scroll bars go once more.
  Game().SetBusy(false);
  Game().Events().DownloadComplete();
  EXPECT_EQ(StyleOf(doc, "body", "overflow"), "hidden");
}

TEST_F(GameWindowTest, MissingDocumentOrBodyStopsQuietly) {
  headless::PageSpec noBody{"No body", String("CSS1Compat"), false};
  platform().Pages[kGame] = noBody;
  StartGame();
  Game().FinishLoad();
  EXPECT_EQ(StyleOf(Game().DocumentObject(), "documentElement", "overflow"), "hidden");
  EXPECT_EQ(Form2->Label1->Caption(), "No body");
  // No document at all: focus still, title kept.
  Game().SetDocument(nullptr);
  Form2->SetFocusedControl(nullptr);
  Game().Events().NavigationFinished(kGame, true);
  Game().Events().DownloadComplete();
  EXPECT_EQ(Form2->ActiveControl(), Form2->WebBrowser1);
  EXPECT_EQ(Form2->Label1->Caption(), "No body");
  EXPECT_TRUE(platform().MessageBoxes().empty());
}

TEST_F(GameWindowTest, DownloadBeforeTheFirstDocumentOnlyRefits) {
  StartGame();
  Form2->WebBrowser1->SetLeft(50);
  Game().SetBusy(false);
  Game().Events().DownloadComplete();
  EXPECT_EQ(BrowserBounds(), FittedBrowser());
  EXPECT_FALSE(Form2->GameShown());
}

TEST_F(GameWindowTest, RefreshNavigatesToTheCurrentAddressAlone) {
  StartClient(15);
  Game().FinishLoad();
  Form2->RefreshGame();
  EXPECT_EQ(Game().Requests().back().url, "about:blank");
  EXPECT_FALSE(Form2->GameStarted());
  OleVariant flags(4), frame, post(OleBytes{'a'}), headers;
  Form2->OpenGame(15, kGame, TForm2::CaughtNavigation{flags, frame, post, headers});
  Game().FinishLoad();
  Form2->RefreshGame();
  const auto& request = Game().Requests().back();
  EXPECT_EQ(request.url, kGame);
  EXPECT_EQ(request.flags, 0);
  EXPECT_TRUE(request.postData.empty());
}
