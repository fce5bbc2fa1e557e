#pragma once
// What one screenshot cost, in one log line: the UI thread's share (from WebKit's answer to
// the return to the loop, the conversion of the picture among it) and the encoding on the
// saving thread. The two halves are told apart by the picture's buffer, which the save takes
// over without copying; the line comes once both are known, from either thread.
#include <cstddef>

namespace ui::gtk {

struct LoopShare {
  int width = 0, height = 0;
  double loopMs = 0, conversionMs = 0;
  double answerMs = 0;  // from the ask to WebKit's answer (the web process draws meanwhile)
};

void NoteLoopShare(const void* picture, const LoopShare& share);
void NoteEncoding(const void* picture, double encodeMs, std::size_t pngBytes);

}  // namespace ui::gtk
