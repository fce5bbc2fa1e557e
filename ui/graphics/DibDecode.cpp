#include "ui/graphics/DibDecode.h"

#include <bit>
#include <cstddef>

#include "ui/graphics/ImageDecode.h"

namespace ui::detail {
namespace {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;

// One colour channel of a bit-field pixel; an empty mask means "absent".
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  static std::optional<Channel> From(std::uint32_t mask) {
    Channel c;
    if (mask == 0) return c;
    c.mask = mask;
    c.shift = std::countr_zero(mask);
    const std::uint32_t run = mask >> c.shift;
    if ((run & (run + 1)) != 0) return std::nullopt;  // not contiguous
    c.bits = std::popcount(run);
    return c;
  }

  std::uint32_t Read(std::uint32_t px) const {
    const std::uint32_t v = (px & mask) >> shift;
    if (bits >= 8) return v >> (bits - 8);
    return v * 255 / ((1u << bits) - 1);
  }
};

struct Layout {
  int width = 0;
  int height = 0;  // of the colour image, not counting an icon's mask
  bool topDown = false;
  int bpp = 0;
  std::uint32_t compression = kBiRgb;
  Channel r, g, b, a;
  std::uint64_t bits = 0;    // offset of the first stored row
  std::uint64_t stride = 0;  // bytes per stored row
};

std::optional<Layout> ReadLayout(Bytes d, std::uint64_t hdr, std::uint64_t bitsOffset,
                                 DibKind kind) {
  const auto hsize = Le32(d, hdr);
  if (!hsize || *hsize < 40 || !HasBytes(d, hdr, *hsize)) return std::nullopt;
  const auto w = Le32(d, hdr + 4), h = Le32(d, hdr + 8);
  const auto planes = Le16(d, hdr + 12), bpp = Le16(d, hdr + 14);
  const auto comp = Le32(d, hdr + 16), clrUsed = Le32(d, hdr + 32);
  if (!w || !h || !planes || !bpp || !comp || !clrUsed) return std::nullopt;

  Layout l;
  const auto sw = std::int32_t(*w), sh = std::int32_t(*h);
  if (sw <= 0 || sh == 0 || sh == INT32_MIN) return std::nullopt;
  l.width = sw;
  l.topDown = sh < 0;
  l.height = l.topDown ? -sh : sh;
  if (kind == DibKind::Icon) {
    if (l.topDown) return std::nullopt;
    l.height /= 2;
  }
  if (l.height == 0 || l.width > kMaxImageSide || l.height > kMaxImageSide) return std::nullopt;
  if (*planes != 1 || (*bpp != 24 && *bpp != 32)) return std::nullopt;
  l.bpp = *bpp;
  l.compression = *comp;

  std::uint64_t afterHeader = hdr + *hsize;
  if (l.compression == kBiBitfields || l.compression == kBiAlphaBitfields) {
    if (l.bpp != 32) return std::nullopt;
    const bool withAlpha = l.compression == kBiAlphaBitfields;
    std::uint64_t at = hdr + 40;
    if (*hsize == 40) afterHeader += withAlpha ? 16 : 12;  // masks follow a short header
    const auto rm = Le32(d, at), gm = Le32(d, at + 4), bm = Le32(d, at + 8);
    const bool alphaStored = withAlpha || *hsize >= 56;
    const auto am = alphaStored ? Le32(d, at + 12) : std::optional<std::uint32_t>(0);
    if (!rm || !gm || !bm || !am) return std::nullopt;
    const auto r = Channel::From(*rm), g = Channel::From(*gm), b = Channel::From(*bm),
               a = Channel::From(*am);
    if (!r || !g || !b || !a) return std::nullopt;
    l.r = *r, l.g = *g, l.b = *b, l.a = *a;
  } else if (l.compression != kBiRgb) {
    return std::nullopt;
  }

  if (kind == DibKind::File) {
    l.bits = bitsOffset;
  } else {
    if (*clrUsed > 256) return std::nullopt;
    l.bits = afterHeader + std::uint64_t(*clrUsed) * 4;
  }
  l.stride = (std::uint64_t(l.width) * l.bpp + 31) / 32 * 4;
  // Some writers leave the last row unpadded.
  const std::uint64_t lastRow = std::uint64_t(l.width) * (l.bpp / 8);
  if (!HasBytes(d, l.bits, l.stride * (l.height - 1) + lastRow)) return std::nullopt;
  return l;
}

}  // namespace

std::optional<Pixels> DecodeDib(Bytes d, std::uint64_t header, std::uint64_t bitsOffset,
                                DibKind kind) {
  const auto l = ReadLayout(d, header, bitsOffset, kind);
  if (!l) return std::nullopt;

  Pixels out;
  out.width = l->width;
  out.height = l->height;
  out.argb.resize(std::size_t(l->width) * l->height);
  const int bytesPerPixel = l->bpp / 8;
  bool anyAlpha = false;
  for (int y = 0; y < l->height; ++y) {
    const int stored = l->topDown ? y : l->height - 1 - y;
    const std::uint8_t* row = d.data() + l->bits + l->stride * stored;
    std::uint32_t* dst = out.argb.data() + std::size_t(y) * l->width;
    for (int x = 0; x < l->width; ++x) {
      const std::uint8_t* p = row + std::size_t(x) * bytesPerPixel;
      if (l->compression != kBiRgb) {
        const std::uint32_t v = p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
        const std::uint32_t alpha = l->a.mask ? l->a.Read(v) : 0xFF;
        dst[x] = Argb(alpha, l->r.Read(v), l->g.Read(v), l->b.Read(v));
      } else {
        const std::uint32_t alpha = bytesPerPixel == 4 ? p[3] : 0;
        anyAlpha |= alpha != 0;
        dst[x] = Argb(alpha, p[2], p[1], p[0]);
      }
    }
  }
  if (l->compression != kBiRgb || anyAlpha) return out;

  // No usable alpha channel: an icon's AND mask decides, else all opaque.
  const std::uint64_t maskStride = (std::uint64_t(l->width) + 31) / 32 * 4;
  const std::uint64_t maskAt = l->bits + l->stride * l->height;
  const bool useMask = kind == DibKind::Icon && HasBytes(d, maskAt, maskStride * l->height);
  for (int y = 0; y < l->height; ++y) {
    const std::uint8_t* mask =
        useMask ? d.data() + maskAt + maskStride * (l->height - 1 - y) : nullptr;
    std::uint32_t* dst = out.argb.data() + std::size_t(y) * l->width;
    for (int x = 0; x < l->width; ++x) {
      const bool hole = mask && (mask[x / 8] >> (7 - x % 8) & 1);
      dst[x] |= hole ? 0 : 0xFF000000u;
    }
  }
  return out;
}

}  // namespace ui::detail
