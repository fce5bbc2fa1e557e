// The one place stb_image is compiled: PNG only, from memory only, no failure texts.
#include "ui/graphics/StbImage.h"

#include <climits>
#include <memory>

#include "ui/graphics/ImageDecode.h"

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_FAILURE_STRINGS
#define STBI_MAX_DIMENSIONS ui::kMaxImageSide
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace ui::detail {
namespace {

struct StbFree {
  void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

}  // namespace

std::optional<Pixels> DecodeWithStb(Bytes data) {
  if (data.empty() || data.size() > INT_MAX) return std::nullopt;
  int w = 0, h = 0, channels = 0;
  const std::unique_ptr<stbi_uc, StbFree> rgba(
      stbi_load_from_memory(data.data(), int(data.size()), &w, &h, &channels, 4));
  if (!rgba || w <= 0 || h <= 0) return std::nullopt;
  Pixels out;
  out.width = w;
  out.height = h;
  out.argb.resize(std::size_t(w) * h);
  const stbi_uc* p = rgba.get();
  for (std::uint32_t& px : out.argb) {
    px = Argb(p[3], p[0], p[1], p[2]);
    p += 4;
  }
  return out;
}

}  // namespace ui::detail
