#pragma once
// Drawing on a windowed control from outside its own painting (after its window procedure has
// painted it, for instance).
#include "ui/Control.h"

namespace ui {

// A canvas on the control's client area, outside its child windows: on the paint in progress
// when there is one, otherwise straight on the window's surface. Draws nothing while the
// control has no window.
class TControlCanvas : public TCanvas {
 public:
  explicit TControlCanvas(TWinControl& control);
};

}  // namespace ui
