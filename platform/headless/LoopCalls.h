#pragma once
// The headless loop's later work: calls due by the test's clock, and calls posted from other
// threads. The clock moves only when a test moves it, so a test sees exactly what came due.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace headless {

class LoopCalls {
 public:
  int CallAt(std::uint32_t due, std::function<void()> fn);
  void Cancel(int id);
  void Post(std::function<void()> fn);
  // Runs the posted calls, then the timed calls due at now that were waiting when this began,
  // earliest first. True when anything ran.
  bool RunDue(std::uint32_t now);
  std::size_t Waiting() const { return timed_.size(); }
  // When the earliest timed call is due, if any waits.
  bool NextDue(std::uint32_t& due) const;

 private:
  struct Timed {
    std::uint32_t due;
    int id;
    std::function<void()> fn;
  };
  std::vector<Timed> timed_;
  int nextId_ = 1;
  std::mutex postedLock_;
  std::vector<std::function<void()>> posted_;
};

}  // namespace headless
