#pragma once

#include <optional>

#include "ui/graphics/ByteRead.h"
#include "ui/graphics/Pixels.h"

namespace ui::detail {

// Decodes with stb_image, which is built here for PNG only. Callers check the
// structure first: stb reads some malformed files leniently.
std::optional<Pixels> DecodeWithStb(Bytes data);

}  // namespace ui::detail
