// EAbort ends a handler where the user has been told already: neither the browser's event
// dispatch nor the message loop may tell them again. Every other error is shown.
#include <functional>

#include "tests/support/HeadlessFixture.h"
#include "ui/Exception.h"

using testing_support::HeadlessTest;
using namespace ui;

class SilentAbortTest : public HeadlessTest {};

namespace {
struct Case {
  const char* name;
  std::function<void()> raise;
  std::size_t boxes;
};
const Case kCases[] = {
    {"abort", [] { throw EAbort("已经告诉过玩家了。"); }, 0},
    {"page error", [] { throw EOleError("页面脚本出错：TypeError"); }, 1},
    {"library error", [] { throw Exception("Something else"); }, 1},
};
}  // namespace

TEST_F(SilentAbortTest, BrowserEventsShowEveryErrorButAnAbort) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    StartClient(15);
    auto& web = Browser(*Form1->WebBrowser1);
    web.FinishLoad();
    platform().ClearMessageBoxes();
    Form1->WebBrowser1->OnDocumentComplete = [&](TObject*, const OleVariant&, const OleVariant&) {
      c.raise();
    };
    for (int i = 0; i < 100; ++i) web.Events().NavigationFinished("x", true);
    EXPECT_EQ(platform().MessageBoxes().size(), c.boxes * 100);
  }
}

TEST_F(SilentAbortTest, MessageHookShowsEveryErrorButAnAbort) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    StartClient(15);
    platform().ClearMessageBoxes();
    Application->OnMessage = [&](TMsg& msg, bool&) {
      if (msg.message == WM_KEYDOWN && msg.wParam == 0xE8) c.raise();
    };
    Keystroke(0xE8, {}, Form1->Handle());  // a key code no one uses
    EXPECT_EQ(platform().MessageBoxes().size(), c.boxes);
  }
}
