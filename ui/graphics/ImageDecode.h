#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "ui/graphics/Pixels.h"

namespace ui {

// Every decoder returns nullopt for malformed, truncated or unsupported input
// and never reads outside `data`. Images larger than kMaxImageSide on a side
// are refused.
inline constexpr int kMaxImageSide = 16384;

// All standard colour types and bit depths, non-interlaced and Adam7.
// Chunk CRCs are not verified.
std::optional<Pixels> DecodePng(std::span<const std::uint8_t> data);

// Uncompressed 24- and 32-bit (BI_RGB or bit fields), either row order.
std::optional<Pixels> DecodeBmp(std::span<const std::uint8_t> data);

// The entry whose width is preferredSize, else the largest; PNG entries and
// 24/32-bit DIB entries.
std::optional<Pixels> DecodeIco(std::span<const std::uint8_t> data, int preferredSize);

// Chooses the decoder by signature; icons yield their largest entry.
std::optional<Pixels> DecodeImage(std::span<const std::uint8_t> data);

}  // namespace ui
