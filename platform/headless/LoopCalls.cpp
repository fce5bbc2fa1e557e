#include "platform/headless/LoopCalls.h"

#include <algorithm>

namespace headless {

int LoopCalls::CallAt(std::uint32_t due, std::function<void()> fn) {
  const int id = nextId_++;
  timed_.push_back({due, id, std::move(fn)});
  return id;
}

void LoopCalls::Cancel(int id) {
  std::erase_if(timed_, [id](const Timed& t) { return t.id == id; });
}

void LoopCalls::Post(std::function<void()> fn) {
  std::lock_guard lock(postedLock_);
  posted_.push_back(std::move(fn));
}

bool LoopCalls::RunDue(std::uint32_t now) {
  std::vector<std::function<void()>> posted;
  {
    std::lock_guard lock(postedLock_);
    posted.swap(posted_);
  }
  for (auto& fn : posted) fn();
  // Ids of the calls due now; a call may cancel or add others while they run.
  std::vector<std::pair<std::uint32_t, int>> due;
  for (const Timed& t : timed_)
    if (std::int32_t(now - t.due) >= 0) due.emplace_back(t.due, t.id);
  std::sort(due.begin(), due.end());
  for (const auto& entry : due) {
    const int id = entry.second;
    const auto it =
        std::find_if(timed_.begin(), timed_.end(), [&](const Timed& t) { return t.id == id; });
    if (it == timed_.end()) continue;
    std::function<void()> fn = std::move(it->fn);
    timed_.erase(it);
    fn();
  }
  return !posted.empty() || !due.empty();
}

bool LoopCalls::NextDue(std::uint32_t& due) const {
  if (timed_.empty()) return false;
  due = std::min_element(timed_.begin(), timed_.end(), [](const Timed& a, const Timed& b) {
          return a.due < b.due;
        })->due;
  return true;
}

}  // namespace headless
