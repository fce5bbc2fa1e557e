#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "ui/graphics/ByteRead.h"
#include "ui/graphics/ImageDecode.h"
#include "ui/graphics/Inflate.h"

namespace ui {

using detail::Bytes;
using detail::HasBytes;

namespace {

enum ColorType : int { kGray = 0, kRgb = 2, kPalette = 3, kGrayAlpha = 4, kRgba = 6 };

struct Header {
  int width = 0, height = 0;
  int depth = 0;
  int colorType = 0;
  bool interlaced = false;

  int Channels() const {
    switch (colorType) {
      case kGray:
      case kPalette:
        return 1;
      case kGrayAlpha:
        return 2;
      case kRgb:
        return 3;
      case kRgba:
        return 4;
    }
    return 0;
  }
  int BitsPerPixel() const { return Channels() * depth; }
};

struct Decoded {
  Header header;
  std::vector<std::uint32_t> palette;  // ARGB
  // Colour key from tRNS for gray and RGB images, in raw sample values.
  bool hasKey = false;
  std::array<std::uint32_t, 3> key{};
  std::vector<Bytes> idat;
};

bool ValidDepth(int colorType, int depth) {
  switch (colorType) {
    case kGray:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case kPalette:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case kRgb:
    case kGrayAlpha:
    case kRgba:
      return depth == 8 || depth == 16;
  }
  return false;
}

std::optional<Header> ReadHeader(Bytes c) {
  if (c.size() != 13) return std::nullopt;
  const auto w = detail::Be32(c, 0), h = detail::Be32(c, 4);
  Header hd;
  if (*w == 0 || *h == 0 || *w > std::uint32_t(kMaxImageSide) || *h > std::uint32_t(kMaxImageSide))
    return std::nullopt;
  hd.width = int(*w);
  hd.height = int(*h);
  hd.depth = c[8];
  hd.colorType = c[9];
  if (!ValidDepth(hd.colorType, hd.depth)) return std::nullopt;
  if (c[10] != 0 || c[11] != 0 || c[12] > 1) return std::nullopt;  // compression, filter
  hd.interlaced = c[12] == 1;
  return hd;
}

bool ReadTransparency(Bytes c, Decoded& img) {
  const Header& hd = img.header;
  if (hd.colorType == kPalette) {
    if (c.size() > img.palette.size()) return false;
    for (std::size_t i = 0; i < c.size(); ++i)
      img.palette[i] = (img.palette[i] & 0x00FFFFFFu) | std::uint32_t(c[i]) << 24;
  } else if (hd.colorType == kGray || hd.colorType == kRgb) {
    const std::size_t n = hd.colorType == kGray ? 1 : 3;
    if (c.size() != n * 2) return false;
    for (std::size_t i = 0; i < n; ++i) img.key[i] = std::uint32_t(c[2 * i] << 8 | c[2 * i + 1]);
    img.hasKey = true;
  }
  // Types with an alpha channel have no business with tRNS; ignore it.
  return true;
}

std::optional<Decoded> ReadChunks(Bytes d) {
  if (!detail::HasPngSignature(d)) return std::nullopt;
  Decoded img;
  bool haveHeader = false;
  std::uint64_t pos = 8;
  for (;;) {
    const auto len = detail::Be32(d, pos);
    if (!len || *len > 0x7FFFFFFFu || !HasBytes(d, pos + 8, std::uint64_t(*len) + 4))
      return std::nullopt;
    char type[4];
    std::memcpy(type, d.data() + pos + 4, 4);
    const Bytes c = d.subspan(pos + 8, *len);
    pos += 12 + std::uint64_t(*len);
    const auto is = [&](const char* t) { return std::memcmp(type, t, 4) == 0; };

    if (!haveHeader) {
      if (!is("IHDR")) return std::nullopt;
      const auto hd = ReadHeader(c);
      if (!hd) return std::nullopt;
      img.header = *hd;
      haveHeader = true;
    } else if (is("PLTE")) {
      if (c.size() % 3 != 0 || c.empty() || c.size() > 256 * 3 || !img.idat.empty())
        return std::nullopt;
      img.palette.clear();
      for (std::size_t i = 0; i < c.size(); i += 3)
        img.palette.push_back(detail::Argb(0xFF, c[i], c[i + 1], c[i + 2]));
    } else if (is("tRNS")) {
      if (!ReadTransparency(c, img)) return std::nullopt;
    } else if (is("IDAT")) {
      img.idat.push_back(c);
    } else if (is("IEND")) {
      break;
    } else if ((type[0] & 0x20) == 0) {
      return std::nullopt;  // unknown critical chunk
    }
  }
  if (img.idat.empty()) return std::nullopt;
  if (img.header.colorType == kPalette && img.palette.empty()) return std::nullopt;
  return img;
}

struct Pass {
  int x0, y0, dx, dy;
};
constexpr Pass kWhole[] = {{0, 0, 1, 1}};
constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

int PassSide(int full, int start, int step) {
  return full > start ? (full - start + step - 1) / step : 0;
}

std::uint64_t RowBytes(const Header& hd, int width) {
  return (std::uint64_t(width) * hd.BitsPerPixel() + 7) / 8;
}

std::uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return std::uint8_t(a);
  return std::uint8_t(pb <= pc ? b : c);
}

// Reverses the row filter in place; `prev` is null on a pass's first row.
bool Unfilter(int filter, std::uint8_t* row, const std::uint8_t* prev, std::size_t n,
              std::size_t bpp) {
  switch (filter) {
    case 0:
      return true;
    case 1:
      for (std::size_t i = bpp; i < n; ++i) row[i] = std::uint8_t(row[i] + row[i - bpp]);
      return true;
    case 2:
      if (prev)
        for (std::size_t i = 0; i < n; ++i) row[i] = std::uint8_t(row[i] + prev[i]);
      return true;
    case 3:
      for (std::size_t i = 0; i < n; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0, up = prev ? prev[i] : 0;
        row[i] = std::uint8_t(row[i] + (left + up) / 2);
      }
      return true;
    case 4:
      for (std::size_t i = 0; i < n; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0, up = prev ? prev[i] : 0;
        const int upLeft = i >= bpp && prev ? prev[i - bpp] : 0;
        row[i] = std::uint8_t(row[i] + Paeth(left, up, upLeft));
      }
      return true;
  }
  return false;
}

// Raw sample `index` of a row at the image's bit depth (sub-byte samples MSB first).
std::uint32_t Sample(const std::uint8_t* row, std::size_t index, int depth) {
  if (depth == 8) return row[index];
  if (depth == 16) return std::uint32_t(row[2 * index] << 8 | row[2 * index + 1]);
  const std::size_t bit = index * depth;
  const int shift = 8 - depth - int(bit % 8);
  return (row[bit / 8] >> shift) & ((1u << depth) - 1);
}

std::uint32_t To8(std::uint32_t v, int depth) {
  if (depth == 16) return v >> 8;
  if (depth == 8) return v;
  return v * 255 / ((1u << depth) - 1);
}

bool ConvertRow(const Decoded& img, const std::uint8_t* row, int count, std::uint32_t* out,
                int step) {
  const Header& hd = img.header;
  const int ch = hd.Channels(), depth = hd.depth;
  for (int i = 0; i < count; ++i, out += step) {
    const std::size_t s = std::size_t(i) * ch;
    std::uint32_t px;
    switch (hd.colorType) {
      case kPalette: {
        const std::uint32_t idx = Sample(row, s, depth);
        if (idx >= img.palette.size()) return false;
        px = img.palette[idx];
        break;
      }
      case kGray: {
        const std::uint32_t raw = Sample(row, s, depth), g = To8(raw, depth);
        px = detail::Argb(img.hasKey && raw == img.key[0] ? 0 : 0xFF, g, g, g);
        break;
      }
      case kGrayAlpha: {
        const std::uint32_t g = To8(Sample(row, s, depth), depth);
        px = detail::Argb(To8(Sample(row, s + 1, depth), depth), g, g, g);
        break;
      }
      case kRgb: {
        const std::uint32_t r = Sample(row, s, depth), g = Sample(row, s + 1, depth),
                            b = Sample(row, s + 2, depth);
        const bool keyed = img.hasKey && r == img.key[0] && g == img.key[1] && b == img.key[2];
        px = detail::Argb(keyed ? 0 : 0xFF, To8(r, depth), To8(g, depth), To8(b, depth));
        break;
      }
      default:  // kRgba
        px = detail::Argb(To8(Sample(row, s + 3, depth), depth), To8(Sample(row, s, depth), depth),
                          To8(Sample(row, s + 1, depth), depth),
                          To8(Sample(row, s + 2, depth), depth));
    }
    *out = px;
  }
  return true;
}

std::optional<Pixels> Decode(Bytes data) {
  const auto img = ReadChunks(data);
  if (!img) return std::nullopt;
  const Header& hd = img->header;
  const std::span<const Pass> passes = hd.interlaced ? std::span<const Pass>(kAdam7) : kWhole;

  std::uint64_t expected = 0;
  for (const Pass& p : passes) {
    const int w = PassSide(hd.width, p.x0, p.dx), h = PassSide(hd.height, p.y0, p.dy);
    if (w > 0 && h > 0) expected += std::uint64_t(h) * (1 + RowBytes(hd, w));
  }
  auto raw = detail::InflateExact(img->idat, expected);
  if (!raw) return std::nullopt;

  Pixels out;
  out.width = hd.width;
  out.height = hd.height;
  out.argb.resize(std::size_t(hd.width) * hd.height);
  const std::size_t bpp = std::max(1, hd.BitsPerPixel() / 8);
  std::uint8_t* cursor = raw->data();
  for (const Pass& p : passes) {
    const int w = PassSide(hd.width, p.x0, p.dx), h = PassSide(hd.height, p.y0, p.dy);
    if (w == 0 || h == 0) continue;
    const std::size_t n = RowBytes(hd, w);
    const std::uint8_t* prev = nullptr;
    for (int y = 0; y < h; ++y) {
      const int filter = cursor[0];
      std::uint8_t* row = cursor + 1;
      if (!Unfilter(filter, row, prev, n, bpp)) return std::nullopt;
      std::uint32_t* dst = out.argb.data() + std::size_t(p.y0 + y * p.dy) * hd.width + p.x0;
      if (!ConvertRow(*img, row, w, dst, p.dx)) return std::nullopt;
      prev = row;
      cursor = row + n;
    }
  }
  return out;
}

}  // namespace

std::optional<Pixels> DecodePng(std::span<const std::uint8_t> data) {
  try {
    return Decode(data);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace ui
