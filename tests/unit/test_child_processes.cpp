#include "platform/posix/ChildProcesses.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

pid_t Spawn(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ), 0);
  return pid;
}

bool IsSleep(const std::string& exe) {
  return exe.size() >= 6 && exe.compare(exe.size() - 6, 6, "/sleep") == 0;
}

bool Running(pid_t pid) {
  return waitpid(pid, nullptr, WNOHANG) == 0;
}

bool Listed(pid_t pid) {
  const std::vector<int> found = ui::ChildProcesses(IsSleep);
  return std::find(found.begin(), found.end(), int(pid)) != found.end();
}

// A helper that ends by itself in its grace is let be; one still running after it is killed; a
// child of another kind (a program the player started from the client, say) is never touched.
TEST(ChildProcesses, EndsOnlyTheHelpersThatOutstayTheirGrace) {
  const pid_t quick = Spawn({"/bin/sleep", "0.05"});
  const pid_t stuck = Spawn({"/bin/sleep", "60"});
  const pid_t other = Spawn({"/usr/bin/tail", "-f", "/dev/null"});
  ASSERT_GT(quick, 0);
  ASSERT_GT(stuck, 0);
  ASSERT_GT(other, 0);
  // posix_spawn returns before the child has exec'd: wait until it shows as what it runs.
  for (int i = 0; i < 400 && !Listed(stuck); ++i) usleep(5000);
  EXPECT_TRUE(Listed(stuck));
  EXPECT_FALSE(Listed(other));

  ui::EndChildProcesses(IsSleep, 500ms);

  int status = 0;
  // The stuck one is gone and reaped; the quick one, reaped or not yet, ended by itself.
  EXPECT_EQ(waitpid(stuck, &status, WNOHANG), -1);
  if (waitpid(quick, &status, 0) == quick) {
    EXPECT_TRUE(WIFEXITED(status));
  }
  EXPECT_FALSE(Listed(stuck));
  EXPECT_TRUE(Running(other));
  kill(other, SIGKILL);
  waitpid(other, nullptr, 0);
}

// Children come and go while the list is made (the engine's helpers end as the client ends): one
// that is gone between being found and being read is skipped, never an error out of the listing.
TEST(ChildProcesses, ChildrenEndingWhileListedAreSkipped) {
  std::atomic<bool> done{false};
  std::vector<std::thread> churn;
  for (int i = 0; i < 3; ++i)
    churn.emplace_back([&] {
      // Many at a time, reaped together: many entries vanish at once under the listing.
      while (!done) {
        std::vector<pid_t> batch;
        for (int k = 0; k < 30; ++k) batch.push_back(Spawn({"/bin/true"}));
        for (pid_t pid : batch)
          if (pid > 0) waitpid(pid, nullptr, 0);
      }
    });
  const auto end = std::chrono::steady_clock::now() + 1500ms;
  while (std::chrono::steady_clock::now() < end) EXPECT_NO_THROW(ui::ChildProcesses(IsSleep));
  done = true;
  for (std::thread& t : churn) t.join();
}

TEST(ChildProcesses, NoHelpersIsNothingToWaitFor) {
  EXPECT_TRUE(ui::ChildProcesses(IsSleep).empty());
  ui::EndChildProcesses(IsSleep, 10s);  // returns at once; a wait here would time the test out
}

}  // namespace
