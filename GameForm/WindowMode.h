#pragma once
// Where the game window goes in each of its modes. Pure rules over the desktop work area.
#include <cstdint>

namespace gameform {

struct WorkRect {
  int Left;
  int Top;
  int Width;
  int Height;
  bool operator==(const WorkRect&) const = default;
};

// The work area to size against: the screen (at 0, 0) when the work area cannot be read.
WorkRect UsableWorkArea(WorkRect workArea, int screenWidth, int screenHeight);

// The restored extent: the work-area extent times the restore scale, truncated toward zero.
int RestoredExtent(int workExtent, float scale);

// The restored window's origin on one axis: centred in the work area, the work area's own
// origin included; the half of the difference is truncated toward zero.
int CentredOrigin(int workOrigin, int workExtent, int windowExtent);

enum class ModeAction { Restore, Maximize, None };
// What ApplyWindowMode does: 0 restore, 1 maximise, 2 toggle, anything else nothing.
ModeAction ActionForMode(std::int32_t mode, bool maximized);

}  // namespace gameform
