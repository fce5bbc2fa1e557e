#include "platform/gtk/ShotTimes.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>

namespace ui::gtk {

namespace {

struct Encoding {
  double ms = 0;
  std::size_t bytes = 0;
};

struct Shot {
  const void* picture = nullptr;
  std::optional<LoopShare> loop;
  std::optional<Encoding> encoding;
};

// A picture that is never saved (no pictures folder) leaves a half behind: only the latest few
// are kept.
constexpr std::size_t kKept = 8;

std::mutex lock;
std::deque<Shot> shots;

void Tell(const Shot& shot) {
  const LoopShare& l = *shot.loop;
  std::fprintf(stderr,
               "talvor: screenshot %dx%d: UI thread %.1f ms (conversion %.1f ms), "
               "PNG encoded in %.0f ms on the saving thread (%zu bytes); "
               "the page answered %.0f ms after the ask\n",
               l.width, l.height, l.loopMs, l.conversionMs, shot.encoding->ms, shot.encoding->bytes,
               l.answerMs);
}

// Fills in a half of picture's record, and tells the whole once both are in.
template <typename Fill>
void Note(const void* picture, Fill fill) {
  std::lock_guard held(lock);
  auto it = shots.begin();
  while (it != shots.end() && it->picture != picture) ++it;
  if (it == shots.end()) {
    if (shots.size() == kKept) shots.pop_front();
    it = shots.insert(shots.end(), Shot{picture, {}, {}});
  }
  fill(*it);
  if (!it->loop || !it->encoding) return;
  Tell(*it);
  shots.erase(it);
}

}  // namespace

void NoteLoopShare(const void* picture, const LoopShare& share) {
  Note(picture, [&](Shot& shot) { shot.loop = share; });
}

void NoteEncoding(const void* picture, double encodeMs, std::size_t pngBytes) {
  Note(picture, [&](Shot& shot) { shot.encoding = Encoding{encodeMs, pngBytes}; });
}

}  // namespace ui::gtk
