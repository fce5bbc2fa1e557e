/*
 * All encoders append to a growing byte vector, with big-endian helpers for PNG and little-endian
 * ones for BMP and ICO. For a PNG, samples pass through Scanlines, which packs and filters them,
 * then Deflate, then PngChunk, which frames the result. Dib writes the header and rows that BMP
 * files and icons share; Bmp puts a file header in front, while Ico places finished DIB or PNG
 * payloads behind a directory. Header fields are written as given, so callers can also produce
 * deliberately odd files.
 */
#pragma once

// Minimal encoders that build PNG, BMP and ICO files byte by byte, so the
// decoders can be checked against pictures whose every pixel is known.

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace testimg {

using Bytes = std::vector<std::uint8_t>;

inline void Be32(Bytes& b, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(v >> s));
}
inline void Le16(Bytes& b, std::uint32_t v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}
inline void Le32(Bytes& b, std::uint32_t v) {
  Le16(b, v & 0xFFFF);
  Le16(b, v >> 16);
}
inline void Append(Bytes& b, const Bytes& more) {
  b.insert(b.end(), more.begin(), more.end());
}

// ---------------------------------------------------------------------------
// PNG

inline Bytes PngChunk(const char* type, const Bytes& data) {
  Bytes c;
  Be32(c, std::uint32_t(data.size()));
  c.insert(c.end(), type, type + 4);
  Append(c, data);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  crc = crc32(crc, data.data(), uInt(data.size()));
  Be32(c, std::uint32_t(crc));
  return c;
}

inline Bytes Deflate(const Bytes& raw) {
  // compressBound is the worst case, so the buffer is large enough; compress2 then stores the real
  // length in size and the unused tail is cut off.
  uLongf size = compressBound(uLong(raw.size()));
  Bytes out(size);
  compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9);
  out.resize(size);
  return out;
}

inline Bytes PngHeader(std::uint32_t w, std::uint32_t h, int depth, int colorType,
                       bool interlaced) {
  Bytes d;
  Be32(d, w);
  Be32(d, h);
  // The two zeros are the compression and filter methods, for which PNG defines no other value.
  // The body comes to 13 bytes.
  d.insert(d.end(), {std::uint8_t(depth), std::uint8_t(colorType), 0, 0, std::uint8_t(interlaced)});
  return d;
}

// An image as raw samples (channels per pixel, each below 2^depth).
struct SampleImage {
  int width = 0, height = 0, channels = 1, depth = 8;
  // Stored row by row with a pixel's channels side by side: at width 13 with 3 channels, pixel (2,
  // 1) starts at (13 + 2) * 3 = 45.
  std::vector<std::uint16_t> samples;
  std::uint16_t At(int x, int y, int c) const {
    return samples[(std::size_t(y) * width + x) * channels + c];
  }
};

inline std::uint8_t PaethPredict(int a, int b, int c) {
  // Ints are needed because the estimate can leave the byte range: a = 200, b = 100, c = 20 gives
  // p = 280 and distances 80, 180 and 260, so a wins. Ties must go to a, then b, or a decoder
  // would undo the filter with another neighbour.
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return std::uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Packed scanlines for the whole image or, with `interlaced`, its seven Adam7
// passes. Filter types rotate from row to row so that every type is used.
inline Bytes Scanlines(const SampleImage& img, bool interlaced) {
  struct Pass {
    int x0, y0, dx, dy;
  };
  static const Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  static const Pass kWhole[] = {{0, 0, 1, 1}};
  const Pass* passes = interlaced ? kAdam7 : kWhole;
  const int passCount = interlaced ? 7 : 1;
  const int bitsPerPixel = img.channels * img.depth;
  // Filters look back by whole bytes, so pixels smaller than a byte use a distance of 1; 16-bit
  // RGBA uses 8.
  const std::size_t bpp = std::max(1, bitsPerPixel / 8);

  Bytes out;
  // Not reset between passes, so that passes with only a row or two still meet different filter
  // types.
  int rowCounter = 0;
  for (int p = 0; p < passCount; ++p) {
    const Pass& ps = passes[p];
    // Rounds up to count the pixels this pass touches: width 13 in the second pass gives (13 - 4 +
    // 7) / 8 = 2, columns 4 and 12. The guard keeps an image narrower than the pass's start at
    // zero.
    const int pw = img.width > ps.x0 ? (img.width - ps.x0 + ps.dx - 1) / ps.dx : 0;
    const int ph = img.height > ps.y0 ? (img.height - ps.y0 + ps.dy - 1) / ps.dy : 0;
    // An empty pass contributes nothing to the stream, not even filter bytes.
    if (pw == 0 || ph == 0) continue;
    const std::size_t rowBytes = (std::size_t(pw) * bitsPerPixel + 7) / 8;
    // Each pass is filtered as an image of its own, so the row above its first row counts as
    // zeros.
    Bytes prev(rowBytes, 0);
    for (int r = 0; r < ph; ++r) {
      Bytes row(rowBytes, 0);
      std::size_t bit = 0;
      for (int i = 0; i < pw; ++i) {
        for (int c = 0; c < img.channels; ++c, bit += img.depth) {
          const std::uint16_t v = img.At(ps.x0 + i * ps.dx, ps.y0 + r * ps.dy, c);
          if (img.depth == 16) {
            row[bit / 8] = std::uint8_t(v >> 8);
            row[bit / 8 + 1] = std::uint8_t(v);
          } else {
            // Samples fill a byte from its high bits down. At depth 2 the third sample has bit = 4
            // and shifts by 8 - 2 - 4 = 2, so value 3 becomes 0x0C. The row must start zeroed for
            // the OR to work.
            row[bit / 8] |= std::uint8_t(v << (8 - img.depth - bit % 8));
          }
        }
      }
      const int filter = rowCounter++ % 5;
      out.push_back(std::uint8_t(filter));
      for (std::size_t i = 0; i < rowBytes; ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0, b = r > 0 ? prev[i] : 0;
        const int c = i >= bpp && r > 0 ? prev[i - bpp] : 0;
        const int predictor = filter == 1   ? a
                              : filter == 2 ? b
                              : filter == 3 ? (a + b) / 2
                              : filter == 4 ? PaethPredict(a, b, c)
                                            : 0;
        // The difference wraps modulo 256, as the decoder's addition does: 10 - 20 is stored as
        // 246.
        out.push_back(std::uint8_t(row[i] - predictor));
      }
      // Predictions use the unfiltered bytes, so the packed row is kept and not the filtered one
      // just written.
      prev = row;
    }
  }
  return out;
}

inline int PngColorType(const SampleImage& img, bool palette) {
  if (palette) return 3;
  // Indexed by channel count: gray, gray with alpha, RGB, RGBA. Entry 0 is only filler.
  static const int kByChannels[] = {0, 0, 4, 2, 6};
  return kByChannels[img.channels];
}

inline Bytes Png(const SampleImage& img, bool interlaced, bool palette = false,
                 const Bytes& plte = {}, const Bytes& trns = {}) {
  Bytes f = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Append(f, PngChunk("IHDR", PngHeader(img.width, img.height, img.depth, PngColorType(img, palette),
                                       interlaced)));
  // PNG wants the palette before tRNS and both before the image data; an empty argument leaves its
  // chunk out.
  if (!plte.empty()) Append(f, PngChunk("PLTE", plte));
  if (!trns.empty()) Append(f, PngChunk("tRNS", trns));
  const Bytes z = Deflate(Scanlines(img, interlaced));
  // Split the stream over two IDAT chunks, as writers may.
  const std::size_t half = z.size() / 2;
  Append(f, PngChunk("IDAT", Bytes(z.begin(), z.begin() + half)));
  Append(f, PngChunk("IDAT", Bytes(z.begin() + half, z.end())));
  Append(f, PngChunk("IEND", {}));
  return f;
}

// ---------------------------------------------------------------------------
// BMP and icon DIBs. Pixels are given top-down as 0xAARRGGBB.

struct DibLayout {
  int width = 0, height = 0;
  bool topDown = false;
  int bpp = 24;
  std::uint32_t compression = 0;  // 0 BI_RGB, 3 BI_BITFIELDS
  std::uint32_t headerSize = 40;
  std::uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};  // R G B A
  std::vector<std::uint32_t> argb;
};

inline std::uint32_t PackMasked(std::uint32_t argb, const std::uint32_t* masks) {
  const std::uint32_t ch[4] = {argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF, argb >> 24};
  std::uint32_t v = 0;
  // Each channel is shifted to the lowest set bit of its mask. A zero mask means the channel is
  // not stored, and skipping it also avoids a shift by 32, which is undefined.
  for (int i = 0; i < 4; ++i)
    if (masks[i]) v |= ch[i] << std::countr_zero(masks[i]) & masks[i];
  return v;
}

// Info header (plus masks when they follow a short header) and pixel rows.
// `iconMask` appends an AND mask (1 = hole) and doubles the stored height.
inline Bytes Dib(const DibLayout& s, const std::vector<bool>* iconMask = nullptr) {
  Bytes d;
  const int storedHeight = iconMask ? s.height * 2 : s.height;
  Le32(d, s.headerSize);
  Le32(d, std::uint32_t(s.width));
  Le32(d, std::uint32_t(s.topDown ? -storedHeight : storedHeight));
  Le16(d, 1);
  Le16(d, std::uint32_t(s.bpp));
  Le32(d, s.compression);
  for (int i = 0; i < 5; ++i) Le32(d, 0);  // image size, resolution, colours
  // Longer headers hold all four masks themselves and are zero-filled to their full size. A
  // 40-byte header has no room, so with bit fields three masks follow it and alpha has none.
  if (s.headerSize > 40) {
    for (int i = 0; i < 4; ++i) Le32(d, s.masks[i]);
    d.resize(s.headerSize, 0);
  } else if (s.compression == 3) {
    for (int i = 0; i < 3; ++i) Le32(d, s.masks[i]);
  }
  // Rows are padded to 4 bytes: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 * 4 = 12 bytes.
  const std::size_t stride = (std::size_t(s.width) * s.bpp + 31) / 32 * 4;
  for (int r = 0; r < s.height; ++r) {
    const int y = s.topDown ? r : s.height - 1 - r;
    Bytes row;
    for (int x = 0; x < s.width; ++x) {
      const std::uint32_t px = s.argb[std::size_t(y) * s.width + x];
      if (s.compression == 3) {
        Le32(row, PackMasked(px, s.masks));
      } else {
        row.insert(row.end(), {std::uint8_t(px), std::uint8_t(px >> 8), std::uint8_t(px >> 16)});
        if (s.bpp == 32) row.push_back(std::uint8_t(px >> 24));
      }
    }
    row.resize(stride, 0);
    Append(d, row);
  }
  if (iconMask) {
    const std::size_t maskStride = (std::size_t(s.width) + 31) / 32 * 4;
    // The mask rows are written bottom-up whatever topDown says, with the leftmost pixel in the
    // highest bit.
    for (int r = s.height - 1; r >= 0; --r) {
      Bytes row(maskStride, 0);
      for (int x = 0; x < s.width; ++x)
        if ((*iconMask)[std::size_t(r) * s.width + x]) row[x / 8] |= std::uint8_t(0x80 >> x % 8);
      Append(d, row);
    }
  }
  return d;
}

inline Bytes Bmp(const DibLayout& s) {
  const Bytes dib = Dib(s);
  Bytes f = {'B', 'M'};
  Le32(f, std::uint32_t(14 + dib.size()));
  Le32(f, 0);
  const std::uint32_t masksAfterHeader = s.headerSize == 40 && s.compression == 3 ? 12 : 0;
  // Pixels start after the 14-byte file header, the info header and any masks behind it: 14 + 40 +
  // 12 = 66, or 14 + 124 = 138 when the header contains them.
  Le32(f, 14 + s.headerSize + masksAfterHeader);
  Append(f, dib);
  return f;
}

struct IcoEntry {
  int width, height, bpp;
  Bytes data;
};

inline Bytes Ico(const std::vector<IcoEntry>& entries) {
  Bytes f;
  Le16(f, 0);
  Le16(f, 1);
  Le16(f, std::uint32_t(entries.size()));
  // Payloads follow the 6-byte header and the 16-byte entries, so with two entries the first lies
  // at 38. Each later offset adds the sizes before it, which is why the last loop must keep the
  // same order.
  std::uint32_t offset = std::uint32_t(6 + 16 * entries.size());
  for (const IcoEntry& e : entries) {
    // A size of 256 does not fit in a byte and is stored as 0, as the format specifies.
    f.insert(f.end(), {std::uint8_t(e.width & 0xFF), std::uint8_t(e.height & 0xFF), 0, 0});
    Le16(f, 1);
    Le16(f, std::uint32_t(e.bpp));
    Le32(f, std::uint32_t(e.data.size()));
    Le32(f, offset);
    offset += std::uint32_t(e.data.size());
  }
  for (const IcoEntry& e : entries) Append(f, e.data);
  return f;
}

}  // namespace testimg
