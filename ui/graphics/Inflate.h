#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ui::detail {

// Inflates a zlib stream split over `parts` (PNG's IDAT chunks) until exactly
// `expected` bytes exist. The buffer grows with the data actually produced,
// so a header that lies about the size costs no memory up front. Anything
// after the expected bytes is ignored; a short or corrupt stream gives nullopt.
std::optional<std::vector<std::uint8_t>> InflateExact(
    std::span<const std::span<const std::uint8_t>> parts, std::uint64_t expected);

}  // namespace ui::detail
