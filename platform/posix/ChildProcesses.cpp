#include "platform/posix/ChildProcesses.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <thread>

namespace ui {

namespace {

constexpr auto kPoll = std::chrono::milliseconds(5);
// A killed process is gone almost at once; this only bounds a wait on one stuck in the kernel.
constexpr auto kReapBound = std::chrono::milliseconds(500);

// The parent's pid from /proc/PID/stat; the name field may hold spaces and parentheses.
// Read with the system's calls: a process that ends while its file is read makes the read
// fail (ESRCH), which a file stream's buffer would throw out of the client's last steps.
int ParentOf(const std::string& pid) {
  const int fd = open(("/proc/" + pid + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  std::string stat;
  char buffer[1024];
  ssize_t n = 0;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) stat.append(buffer, std::size_t(n));
  close(fd);
  if (n < 0) return -1;
  const std::size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos) return -1;
  std::istringstream rest(stat.substr(nameEnd + 1));
  char state = 0;
  int parent = -1;
  rest >> state >> parent;
  return rest ? parent : -1;
}

std::string ExecutableOf(const std::string& pid) {
  char buffer[4096];
  const std::string link = "/proc/" + pid + "/exe";
  const ssize_t n = readlink(link.c_str(), buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, std::size_t(n)) : std::string();
}

// Reaps pid if it has ended; true once it is gone (also when someone else reaped it).
bool Gone(int pid) {
  int status = 0;
  const pid_t r = waitpid(pid, &status, WNOHANG);
  return r == pid || (r < 0 && errno == ECHILD);
}

// The ones of pids still running after bound.
std::vector<int> WaitForEnd(std::vector<int> pids, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    std::erase_if(pids, Gone);
    if (pids.empty() || std::chrono::steady_clock::now() >= deadline) return pids;
    std::this_thread::sleep_for(kPoll);
  }
}

}  // namespace

std::vector<int> ChildProcesses(const std::function<bool(const std::string& exe)>& ours) {
  std::vector<int> found;
  struct CloseDir {
    void operator()(DIR* d) const { closedir(d); }
  };
  std::unique_ptr<DIR, CloseDir> proc(opendir("/proc"));
  if (!proc) return found;
  const int self = int(getpid());
  while (const dirent* entry = readdir(proc.get())) {
    const std::string name = entry->d_name;
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (ParentOf(name) != self) continue;
    if (ours(ExecutableOf(name))) found.push_back(std::atoi(name.c_str()));
  }
  return found;
}

void EndChildProcesses(const std::function<bool(const std::string& exe)>& ours,
                       std::chrono::milliseconds grace) {
  std::vector<int> left = WaitForEnd(ChildProcesses(ours), grace);
  if (left.empty()) return;
  for (int pid : left) kill(pid, SIGKILL);
  WaitForEnd(std::move(left), kReapBound);
}

}  // namespace ui
