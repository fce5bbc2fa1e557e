#pragma once

// Bounds-checked field reads shared by the decoders. Offsets are 64-bit so
// header arithmetic on hostile values cannot wrap before the check.

#include <cstdint>
#include <optional>
#include <span>

namespace ui::detail {

using Bytes = std::span<const std::uint8_t>;

inline bool HasBytes(Bytes d, std::uint64_t off, std::uint64_t n) {
  return off <= d.size() && n <= d.size() - off;
}

inline std::optional<std::uint16_t> Le16(Bytes d, std::uint64_t off) {
  if (!HasBytes(d, off, 2)) return std::nullopt;
  return std::uint16_t(d[off] | d[off + 1] << 8);
}

inline std::optional<std::uint32_t> Le32(Bytes d, std::uint64_t off) {
  if (!HasBytes(d, off, 4)) return std::nullopt;
  return std::uint32_t(d[off]) | std::uint32_t(d[off + 1]) << 8 | std::uint32_t(d[off + 2]) << 16 |
         std::uint32_t(d[off + 3]) << 24;
}

inline std::optional<std::uint32_t> Be32(Bytes d, std::uint64_t off) {
  if (!HasBytes(d, off, 4)) return std::nullopt;
  return std::uint32_t(d[off]) << 24 | std::uint32_t(d[off + 1]) << 16 |
         std::uint32_t(d[off + 2]) << 8 | std::uint32_t(d[off + 3]);
}

inline constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

inline bool HasPngSignature(Bytes d) {
  if (d.size() < 8) return false;
  for (int i = 0; i < 8; ++i)
    if (d[i] != kPngSignature[i]) return false;
  return true;
}

inline std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

}  // namespace ui::detail
