#include <new>

#include "ui/graphics/DibDecode.h"
#include "ui/graphics/ImageDecode.h"

namespace ui {

std::optional<Pixels> DecodeBmp(std::span<const std::uint8_t> data) {
  if (data.size() < 14 || data[0] != 'B' || data[1] != 'M') return std::nullopt;
  const auto bitsOffset = detail::Le32(data, 10);
  if (!bitsOffset) return std::nullopt;
  try {
    return detail::DecodeDib(data, 14, *bitsOffset, detail::DibKind::File);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace ui
