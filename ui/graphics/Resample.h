#pragma once
// Pictures redrawn at another size for a display scale.
#include <optional>

#include "ui/Types.h"
#include "ui/graphics/Pixels.h"

namespace ui {

// src at width x height through a Lanczos (3-lobe) filter, widened when shrinking. Pictures
// with holes keep them sharp: where the key colour (when given) or a fully transparent pixel
// of a picture whose alpha is only on or off makes a hole, the result has the same kind of
// hole where the nearest source pixel is one, and every other pixel is filtered from the
// pixels that are not holes only, so no half-hole colour rings the holes and no kept pixel
// turns into the key by chance. Pictures with graded alpha are filtered premultiplied.
Pixels Resample(const Pixels& src, int width, int height, std::optional<Rgb> key = std::nullopt);

}  // namespace ui
