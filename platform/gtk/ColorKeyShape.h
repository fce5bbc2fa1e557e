#pragma once
// The visible part of a colour-keyed window, as the X shape of its toplevel.
#include <vector>

#include "platform/gtk/GObjectPtr.h"
#include "ui/Types.h"
#include "ui/graphics/Pixels.h"

namespace ui::gtk {

// Every pixel of surface whose RGB differs from key, plus the rectangles in extra.
CairoRegionPtr ShapeFromPixels(const Pixels& surface, Rgb key, const std::vector<TRect>& extra);

}  // namespace ui::gtk
