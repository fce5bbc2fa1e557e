#pragma once
// The monitors with their work areas and densities, the main one first.
#include <vector>

#include "ui/Monitor.h"

namespace ui::win32 {

std::vector<MonitorArea> MonitorList();

}  // namespace ui::win32
