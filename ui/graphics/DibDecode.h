#pragma once

// The device-independent bitmap body shared by BMP files and icon entries.

#include <cstdint>
#include <optional>

#include "ui/graphics/ByteRead.h"
#include "ui/graphics/Pixels.h"

namespace ui::detail {

enum class DibKind {
  File,  // rows start at an offset taken from the file header
  Icon,  // rows follow the header; height counts the AND mask too
};

// `header` is the offset of the info header; `bitsOffset` is only read for
// DibKind::File.
std::optional<Pixels> DecodeDib(Bytes data, std::uint64_t header, std::uint64_t bitsOffset,
                                DibKind kind);

}  // namespace ui::detail
