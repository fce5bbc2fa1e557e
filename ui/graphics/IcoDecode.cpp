#include <new>
#include <tuple>

#include "ui/graphics/DibDecode.h"
#include "ui/graphics/ImageDecode.h"

namespace ui {

using detail::Bytes;
using detail::HasBytes;
using detail::Le16;
using detail::Le32;

namespace {

// Directory entries say 0 for 256.
int DirSide(std::uint8_t v) {
  return v == 0 ? 256 : v;
}

}  // namespace

std::optional<Pixels> DecodeIco(std::span<const std::uint8_t> data, int preferredSize) {
  const auto reserved = Le16(data, 0), type = Le16(data, 2), count = Le16(data, 4);
  if (!reserved || !type || !count || *reserved != 0 || *type != 1 || *count == 0)
    return std::nullopt;
  if (!HasBytes(data, 6, std::uint64_t(*count) * 16)) return std::nullopt;

  // Preferred size first, then area, then colour depth.
  std::size_t chosen = 0;
  std::tuple<bool, int, int> best{};
  for (std::size_t i = 0; i < *count; ++i) {
    const std::size_t e = 6 + 16 * i;
    const int w = DirSide(data[e]), h = DirSide(data[e + 1]);
    const std::tuple<bool, int, int> key{w == preferredSize, w * h, *Le16(data, e + 6)};
    if (i == 0 || key > best) best = key, chosen = e;
  }
  const auto size = Le32(data, chosen + 8), offset = Le32(data, chosen + 12);
  if (!HasBytes(data, *offset, *size)) return std::nullopt;
  const Bytes entry = data.subspan(*offset, *size);
  if (detail::HasPngSignature(entry)) return DecodePng(entry);
  try {
    return detail::DecodeDib(entry, 0, 0, detail::DibKind::Icon);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace ui
