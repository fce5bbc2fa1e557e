// Pages that answer later, as a page in another process does: the windows' handlers run on
// without waiting, what the page answers is applied when it comes, a standard error box comes
// with the answer that raised it, and a new document drops the answers owed for the old one.
#include "channel/ChannelTable.h"
#include "tests/support/HeadlessFixture.h"
#include "tests/support/LateAnswerErrors.h"

using testing_support::HeadlessTest;
using testing_support::StyleOf;
using namespace ui;

namespace {

const String kGame = "http://game.example/play";

class PageAnswersLaterTest : public HeadlessTest {
 protected:
  headless::HeadlessBrowser& Web() { return Browser(*Form1->WebBrowser1); }
  String LoginUrl() const { return shell::FindChannel(15)->loginUrl; }
  void StartGame() {
    Game().AnswerLater = true;
    HandOverGame(15, kGame);
  }
  // The game page is page, opened and loaded; what it answers is still owed.
  void LoadGame(headless::PageSpec page) {
    platform().Pages[kGame] = std::move(page);
    StartGame();
    Game().FinishLoad();
  }
};

}  // namespace

TEST_F(PageAnswersLaterTest, LauncherStylesWhenThePageAnswers) {
  StartClient(15);
  Web().AnswerLater = true;
  Form1->WebBrowser1->SetLeft(50);
  Web().FinishLoad();
  auto doc = Web().DocumentObject();
  // The handler ran to its end; nothing of the page has changed yet.
  EXPECT_EQ(Form1->WebBrowser1->Left(), -3);
  EXPECT_EQ(StyleOf(doc, "documentElement", "overflow"), "");
  EXPECT_EQ(Web().AnswerPage(), 2u);  // the document's and the download's completion
  EXPECT_EQ(StyleOf(doc, "documentElement", "overflow"), "hidden");
  EXPECT_TRUE(platform().MessageBoxes().empty());
}

TEST_F(PageAnswersLaterTest, ErrorBoxComesWithTheAnswerOnce) {
  StartClient(15);
  headless::PageSpec notHtml;
  notHtml.compatMode.reset();
  notHtml.html = false;
  platform().Pages[LoginUrl()] = notHtml;
  Web().AnswerLater = true;
  Web().FinishLoad();
  EXPECT_TRUE(platform().MessageBoxes().empty());
  Web().AnswerPage();
  // The document completion's answer raises it; the download completion's stays silent.
  ASSERT_EQ(platform().MessageBoxes().size(), 1u);
  EXPECT_NE(platform().MessageBoxes()[0].text.find("compatMode"), String::npos);

  LoadGame(notHtml);
  EXPECT_EQ(Form2->ActiveControl(), Form2->WebBrowser1);
  EXPECT_EQ(platform().MessageBoxes().size(), 1u);
  Game().AnswerPage();
  EXPECT_EQ(platform().MessageBoxes().size(), 2u);
  EXPECT_EQ(Form2->Label1->Caption(), "   ");  // the title step did not run
}

// The error of a handler run by the answer is shown as the standard message, with the main
// form's caption and a full stop, as on every backend (tests/gtk/backend/page_answers.cpp).
TEST_F(PageAnswersLaterTest, ErrorOfALateAnswerIsTheStandardMessage) {
  StartClient(15);
  Web().FinishLoad();
  platform().ClearMessageBoxes();
  Web().AnswerLater = true;
  ASSERT_FALSE(Form1->Caption().empty());
  for (const testing_support::LateAnswerError& e : testing_support::kLateAnswerErrors) {
    SCOPED_TRACE(e.raised);
    Web().RunScript("1", [&e](const PageAnswer&) { throw Exception(e.raised); });
    EXPECT_TRUE(platform().MessageBoxes().empty());
    EXPECT_EQ(Web().AnswerPage(), 1u);
    ASSERT_EQ(platform().MessageBoxes().size(), 1u);
    EXPECT_EQ(platform().MessageBoxes()[0].title, Form1->Caption());
    EXPECT_EQ(platform().MessageBoxes()[0].text, e.shown);
    EXPECT_EQ(platform().MessageBoxes()[0].kind, MessageKind::Error);
    platform().ClearMessageBoxes();
  }
}

TEST_F(PageAnswersLaterTest, GameTitleAndBorderArriveWithTheAnswer) {
  StartClient(15);
  LoadGame({"Realm", String("CSS1Compat")});
  auto doc = Game().DocumentObject();
  EXPECT_TRUE(Form2->GameShown());
  EXPECT_EQ(Form2->Label1->Caption(), "   ");
  EXPECT_EQ(Game().AnswerPage(), 2u);
  EXPECT_EQ(Form2->Label1->Caption(), "Realm");
  EXPECT_EQ(StyleOf(doc, "documentElement", "overflow"), "hidden");
  EXPECT_EQ(StyleOf(doc, "body", "border"), "none");
}

TEST_F(PageAnswersLaterTest, NewDocumentDropsTheOldAnswers) {
  StartClient(15);
  LoadGame({"Old", String("CSS1Compat")});
  auto old = Game().DocumentObject();
  platform().Pages[kGame] = {"New", String("CSS1Compat")};
  Form2->RefreshGame();
  Game().FinishLoad();
  // Only the new document's two requests are answered; the old one is never touched.
  EXPECT_EQ(Game().AnswerPage(), 2u);
  EXPECT_EQ(Form2->Label1->Caption(), "New");
  EXPECT_EQ(StyleOf(old, "documentElement", "overflow"), "");
  EXPECT_EQ(StyleOf(old, "body", "border"), "");
  EXPECT_EQ(Game().StyleRequests.size(), 4u);
}

TEST_F(PageAnswersLaterTest, PortalScriptRunsWhenThePageAnswers) {
  StartClient(15);
  Web().AnswerLater = true;
  Web().FinishLoad();
  Web().AnswerPage();
  Form1->RunPageScript("window.open('x')");
  EXPECT_TRUE(platform().ScriptsRun.empty());
  EXPECT_EQ(Web().AnswerPage(), 1u);
  ASSERT_EQ(platform().ScriptsRun.size(), 1u);
  EXPECT_EQ(platform().ScriptsRun[0].first, "window.open('x')");
}
