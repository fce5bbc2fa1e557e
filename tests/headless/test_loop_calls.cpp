// Later work on the message loop: timed calls run in their order at their time, a stopped or
// restarted timer does not run twice, and calls posted from another thread reach the loop.
#include <thread>
#include <vector>

#include "tests/support/HeadlessFixture.h"
#include "ui/Timer.h"

using testing_support::HeadlessTest;

class LoopCallsTest : public HeadlessTest {};

TEST_F(LoopCallsTest, TimedCallsRunInTheirOrderWhenTheirTimeComes) {
  std::vector<int> ran;
  ui::OneShotTimer late, early, stopped;
  late.Start(3000, [&] { ran.push_back(3); });
  early.Start(1000, [&] { ran.push_back(1); });
  stopped.Start(500, [&] { ran.push_back(0); });
  stopped.Stop();
  platform().AdvanceTime(999);
  EXPECT_TRUE(ran.empty());
  platform().AdvanceTime(1);
  EXPECT_EQ(ran, (std::vector<int>{1}));
  EXPECT_TRUE(late.Pending());
  platform().AdvanceTime(5000);
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
  EXPECT_FALSE(late.Pending());
  EXPECT_EQ(platform().WaitingCalls(), 0u);
}

TEST_F(LoopCallsTest, RestartedTimerRunsOnceAtItsNewTimeAndMayStartItselfAgain) {
  int runs = 0;
  ui::OneShotTimer timer;
  timer.Start(1000, [&] { ++runs; });
  platform().AdvanceTime(800);
  timer.Start(1000, [&] { ++runs; });
  platform().AdvanceTime(900);
  EXPECT_EQ(runs, 0);
  platform().AdvanceTime(100);
  EXPECT_EQ(runs, 1);
  std::function<void()> again = [&] {
    if (++runs < 4) timer.Start(10, again);
  };
  timer.Start(10, again);
  platform().AdvanceTime(1000);
  EXPECT_EQ(runs, 4);
}

TEST_F(LoopCallsTest, TimerGoneWithItsOwnerNeverRuns) {
  bool ran = false;
  {
    ui::OneShotTimer timer;
    timer.Start(10, [&] { ran = true; });
  }
  platform().AdvanceTime(100);
  EXPECT_FALSE(ran);
}

TEST_F(LoopCallsTest, CallsPostedFromAnotherThreadRunOnTheLoopInOrder) {
  std::vector<int> ran;
  const std::thread::id loop = std::this_thread::get_id();
  std::thread other([&] {
    for (int i = 0; i < 3; ++i)
      ui::PostToLoop([&, i] {
        EXPECT_EQ(std::this_thread::get_id(), loop);
        ran.push_back(i);
      });
  });
  other.join();
  EXPECT_TRUE(ran.empty());
  platform().ProcessMessages();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
}
