#include "ui/graphics/ImageDecode.h"

#include "ui/graphics/ByteRead.h"

namespace ui {

std::optional<Pixels> DecodeImage(std::span<const std::uint8_t> data) {
  if (detail::HasPngSignature(data)) return DecodePng(data);
  if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') return DecodeBmp(data);
  if (data.size() >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 1 && data[3] == 0)
    return DecodeIco(data, 0);
  return std::nullopt;
}

}  // namespace ui
