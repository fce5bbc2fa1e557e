#include "GameForm/WindowMode.h"

namespace gameform {

WorkRect UsableWorkArea(WorkRect workArea, int screenWidth, int screenHeight) {
  if (workArea.Width > 0 && workArea.Height > 0) return workArea;
  return {0, 0, screenWidth, screenHeight};
}

int RestoredExtent(int workExtent, float scale) {
  return int(double(workExtent) * double(scale));
}

int CentredOrigin(int workOrigin, int workExtent, int windowExtent) {
  return workOrigin + int(double(workExtent - windowExtent) * 0.5);
}

ModeAction ActionForMode(std::int32_t mode, bool maximized) {
  switch (mode) {
    case 0:
      return ModeAction::Restore;
    case 1:
      return ModeAction::Maximize;
    case 2:
      return maximized ? ModeAction::Restore : ModeAction::Maximize;
    default:
      return ModeAction::None;
  }
}

}  // namespace gameform
