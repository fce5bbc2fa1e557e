// The game page's desktop notifications: who may show them, how often, what reaches the
// desktop, and what a click on one does.
#include "tests/support/HeadlessFixture.h"

using testing_support::HeadlessTest;
using namespace ui;

namespace {
const String kGame = "http://game.example/play";
const String kOrigin = "http://game.example";
using Event = headless::HeadlessBrowser::NoticeEvent;
}  // namespace

class PageNoticesTest : public HeadlessTest {
 protected:
  void StartGame() {
    StartClient(15);
    HandOverGame(15, kGame);
    Game().FinishLoad();
  }
  headless::HeadlessTrayIcon* Tray() {
    return platform().TrayIcons().empty() ? nullptr : platform().TrayIcons().front();
  }
  const std::vector<DesktopNotice>& OnDesktop() {
    static const std::vector<DesktopNotice> none;
    return Tray() ? Tray()->NoticesShown() : none;
  }
  // The game window is the front-most window where the player looks at it.
  bool GameInFront() {
    const TRect r = Form2->BoundsRect();
    const headless::HeadlessWindow* front =
        platform().WindowAt({r.Left + r.Width() / 2, r.Top + r.Height() / 2});
    return front &&
           (front == &Native(*Form2) || platform().IsChild(Form2->Handle(), front->Handle()));
  }
};

// Put away with F9, the page sends one; a click on it brings the game back and the page hears it.
TEST_F(PageNoticesTest, ClickOnOneBringsTheGameBackFromTheNotificationArea) {
  StartGame();
  Keystroke(VK_F9, {}, Form2->WebBrowser1->Handle());
  ASSERT_FALSE(Form2->Visible());
  ASSERT_TRUE(Game().PageAsksNotices(kOrigin));
  const int id = Game().PageShowsNotice(kOrigin, "建筑完成", "兵营 <b>3</b> & 城墙");
  ASSERT_EQ(OnDesktop().size(), 1u);
  EXPECT_EQ(OnDesktop()[0].title, "建筑完成");
  EXPECT_EQ(OnDesktop()[0].body, "兵营 <b>3</b> & 城墙");
  Tray()->ClickNotice(OnDesktop()[0].id);
  EXPECT_TRUE(Form2->Visible());
  EXPECT_FALSE(Tray()->IsVisible());
  EXPECT_TRUE(GameInFront());
  EXPECT_EQ(Game().NoticeEvents, (std::vector<Event>{{id, true}}));
}
