// stb_image does the decoding. It reads the chunk structure leniently (a file cut
// inside IEND decodes, a palette index past PLTE yields stack garbage, tRNS on an
// image with alpha fails), so the chunks are checked here first and stb gets a copy
// it reads the way we want.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "ui/graphics/ByteRead.h"
#include "ui/graphics/ImageDecode.h"
#include "ui/graphics/StbImage.h"

namespace ui {

using detail::Bytes;
using detail::HasBytes;

namespace {

enum ColorType : int { kGray = 0, kRgb = 2, kPalette = 3, kGrayAlpha = 4, kRgba = 6 };

bool ValidHeader(Bytes c) {
  if (c.size() != 13) return false;
  const std::uint32_t w = *detail::Be32(c, 0), h = *detail::Be32(c, 4);
  if (w == 0 || h == 0 || w > std::uint32_t(kMaxImageSide) || h > std::uint32_t(kMaxImageSide))
    return false;
  const int depth = c[8], colorType = c[9];
  bool depthOk = false;
  switch (colorType) {
    case kGray:
      depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
      break;
    case kPalette:
      depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8;
      break;
    case kRgb:
    case kGrayAlpha:
    case kRgba:
      depthOk = depth == 8 || depth == 16;
      break;
  }
  return depthOk && c[10] == 0 && c[11] == 0 && c[12] <= 1;  // compression, filter, interlace
}

void AppendChunk(std::vector<std::uint8_t>& out, const char* type, Bytes data) {
  const std::uint32_t n = std::uint32_t(data.size());
  out.insert(out.end(),
             {std::uint8_t(n >> 24), std::uint8_t(n >> 16), std::uint8_t(n >> 8), std::uint8_t(n)});
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  out.insert(out.end(), 4, 0);  // stb does not check CRCs
}

struct Checked {
  std::vector<std::uint8_t> file;
  // Pixels of this colour came from an index past the real palette.
  std::optional<std::uint32_t> stray;
};

std::optional<Checked> Check(Bytes d) {
  if (!detail::HasPngSignature(d)) return std::nullopt;
  Checked out;
  out.file.assign(d.begin(), d.begin() + 8);
  int depth = 0, colorType = -1;
  std::size_t paletteEntries = 0;
  bool idat = false;
  for (std::uint64_t pos = 8;;) {
    const auto len = detail::Be32(d, pos);
    if (!len || *len > 0x7FFFFFFFu || !HasBytes(d, pos + 8, std::uint64_t(*len) + 4))
      return std::nullopt;
    char type[5] = {};
    std::memcpy(type, d.data() + pos + 4, 4);
    const Bytes c = d.subspan(pos + 8, *len);
    pos += 12 + std::uint64_t(*len);
    const auto is = [&](const char* t) { return std::strcmp(type, t) == 0; };

    if (colorType < 0) {
      if (!is("IHDR") || !ValidHeader(c)) return std::nullopt;
      depth = c[8];
      colorType = c[9];
    } else if (is("PLTE")) {
      if (c.size() % 3 != 0 || c.empty() || c.size() > 256 * 3 || idat) return std::nullopt;
      paletteEntries = c.size() / 3;
      const std::size_t indices = std::size_t(1) << depth;
      if (colorType == kPalette && paletteEntries < indices) {
        // Pad with a grey no real entry has; any pixel of that grey used a stray index.
        std::vector<std::uint8_t> padded(c.begin(), c.end());
        int grey = 0;
        while (std::search_n(padded.begin(), padded.end(), 3, std::uint8_t(grey)) != padded.end())
          ++grey;
        padded.resize(indices * 3, std::uint8_t(grey));
        out.stray = detail::Argb(0xFF, grey, grey, grey);
        AppendChunk(out.file, type, padded);
        continue;
      }
    } else if (is("tRNS")) {
      if (colorType == kPalette && c.size() > paletteEntries) return std::nullopt;
      if ((colorType == kGray && c.size() != 2) || (colorType == kRgb && c.size() != 6))
        return std::nullopt;
      if (colorType == kGrayAlpha || colorType == kRgba) continue;  // own alpha wins
    } else if (is("IDAT")) {
      idat = true;
    } else if ((type[0] & 0x20) == 0 && !is("IEND")) {
      return std::nullopt;  // unknown critical chunk
    }
    AppendChunk(out.file, type, c);
    if (is("IEND")) break;
  }
  if (!idat || (colorType == kPalette && paletteEntries == 0)) return std::nullopt;
  return out;
}

}  // namespace

std::optional<Pixels> DecodePng(std::span<const std::uint8_t> data) {
  try {
    const auto checked = Check(data);
    if (!checked) return std::nullopt;
    auto img = detail::DecodeWithStb(checked->file);
    if (img && checked->stray &&
        std::find(img->argb.begin(), img->argb.end(), *checked->stray) != img->argb.end())
      return std::nullopt;
    return img;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace ui
