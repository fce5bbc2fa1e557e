#pragma once
// A monitor as windows are placed on it.
#include "ui/Types.h"

namespace ui {

struct MonitorArea {
  TRect work;  // screen coordinates, without taskbars and panels
  int pixelsPerInch = 96;
};

}  // namespace ui
