/*
 * Checks the image decoders against committed artwork, pictures encoded in memory and damaged
 * files. Each encoded PNG case pairs a sample function, which fills the file, with an expected
 * function, which gives the colour a pixel must decode to, so no reference pictures are stored.
 * The BMP and icon tests compare mainly with the pixel list handed to the encoder. The malformed
 * tests patch small valid files or build broken ones, and their byte offsets depend on the layout
 * the encoders write.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/unit/graphics/ImageEncode.h"
#include "ui/graphics/ImageDecode.h"

namespace {

using testimg::Bytes;
using ui::Pixels;

std::filesystem::path ArtDir() {
#ifdef ART_DIR
  return ART_DIR;
#else
  // Build systems pass sources by absolute path, so the tree is found from here.
  return std::filesystem::path(__FILE__).parent_path() / "../../../resources/art";
#endif
}

Bytes ReadArt(const std::string& name) {
  std::ifstream in(ArtDir() / name, std::ios::binary);
  // EXPECT is used because gtest's ASSERT macros need a void function. If the file cannot be
  // opened the result is empty, and the caller's own check on the decoded image fails next.
  EXPECT_TRUE(in) << "cannot open " << name;
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Channels are not masked, so red, green and blue must stay within 0 to 255 or they spill into
// their neighbour; excess alpha bits are shifted out.
constexpr std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

std::uint32_t Alpha(std::uint32_t argb) {
  return argb >> 24;
}

// --- Committed artwork ----------------------------------------------------------

TEST(ArtworkDecode, EveryFileHasItsDesignedSize) {
  struct Case {
    const char* file;
    int width, height;
  };
  const Case cases[] = {
      {"launcher_background.png", 1115, 691},
      {"game_logo.png", 148, 30},
      {"game_strip.png", 9, 30},
      {"app48.png", 48, 48},
      {"app32.png", 32, 32},
      {"tray16.png", 16, 16},
      {"title_tile.bmp", 70, 30},
      {"close_normal.bmp", 36, 36},
      {"close_over.bmp", 36, 36},
      {"portal_site_normal.bmp", 130, 60},
      {"portal_site_over.bmp", 130, 60},
      {"portal_recharge_normal.bmp", 130, 60},
      {"portal_recharge_over.bmp", 130, 60},
      {"portal_support_normal.bmp", 130, 60},
      {"portal_support_over.bmp", 130, 60},
      {"portal_forum_normal.bmp", 130, 60},
      {"portal_forum_over.bmp", 130, 60},
      {"game_close_normal.bmp", 30, 30},
      {"game_close_over.bmp", 30, 30},
      {"game_close_down.bmp", 30, 30},
      {"game_max_normal.bmp", 30, 30},
      {"game_max_over.bmp", 30, 30},
      {"game_max_down.bmp", 30, 30},
      {"game_min_normal.bmp", 30, 30},
      {"game_min_over.bmp", 30, 30},
      {"game_min_down.bmp", 30, 30},
      {"game_menu_normal.bmp", 30, 30},
      {"game_menu_over.bmp", 30, 30},
      {"game_menu_down.bmp", 30, 30},
      {"game_restore_normal.bmp", 30, 30},
      {"game_restore_over.bmp", 30, 30},
      {"game_restore_down.bmp", 30, 30},
      {"tray.ico", 16, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Only the bytes are passed, so PNG, BMP and ICO have to be told apart by content.
    const auto img = ui::DecodeImage(ReadArt(c.file));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, c.width);
    EXPECT_EQ(img->height, c.height);
    // The pixel count is checked as well as the two dimensions, since the loop below walks the
    // buffer itself.
    ASSERT_EQ(img->argb.size(), std::size_t(c.width) * c.height);
    if (std::string(c.file).ends_with(".bmp")) {
      // Skins are drawn opaque on forms keyed on aqua: one aqua pixel would be a hole.
      for (std::uint32_t px : img->argb) {
        ASSERT_EQ(Alpha(px), 0xFFu);
        ASSERT_NE(px, 0xFF00FFFFu);
      }
    }
  }
}

TEST(ArtworkDecode, LauncherBackgroundHasHardEdgedHolesWhereTheWindowIsOpen) {
  const auto img = ui::DecodePng(ReadArt("launcher_background.png"));
  ASSERT_TRUE(img);
  // Half-transparent pixels would blend with the colour key into a fringe.
  for (std::uint32_t px : img->argb) {
    const std::uint32_t a = Alpha(px);
    ASSERT_TRUE(a == 0 || a == 0xFF) << std::hex << px;
    ASSERT_FALSE(a == 0xFF && (px & 0xFFFFFF) == 0x00FFFF) << "opaque aqua would be a hole";
  }
  // The picture is stretched from 1115 to the window's 1134 pixels.
  const auto at = [&](int windowX, int y) { return img->At(windowX * 1115 / 1134, y); };
  // These points are in window coordinates, and `at` scales only x: 600 becomes 600 * 1115 / 1134
  // = 589, while y is used as it is. Passing picture coordinates here would test a slightly
  // different column.
  const int holes[][2] = {{5, 5}, {600, 12}, {1128, 300}, {600, 686}, {5, 400}};
  for (const auto& p : holes) EXPECT_EQ(Alpha(at(p[0], p[1])), 0u) << p[0] << "," << p[1];
  const int body[][2] = {{700, 400}, {190, 20}, {200, 300}, {1000, 620}, {1068, 78}};
  for (const auto& p : body) EXPECT_EQ(Alpha(at(p[0], p[1])), 0xFFu) << p[0] << "," << p[1];
}

TEST(ArtworkDecode, IconEntriesMatchTheirPngCopies) {
  struct Case {
    const char* ico;
    int preferred;
    const char* png;
  };
  const Case cases[] = {{"app.ico", 48, "app48.png"},
                        {"app.ico", 32, "app32.png"},
                        {"app.ico", 256, "app48.png"},  // absent size: the largest
                        {"tray.ico", 16, "tray16.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ico) + " @" + std::to_string(c.preferred));
    const auto icon = ui::DecodeIco(ReadArt(c.ico), c.preferred);
    const auto png = ui::DecodePng(ReadArt(c.png));
    ASSERT_TRUE(icon && png);
    // Sizes are compared before the loop, because it takes its bounds from the PNG and reads the
    // icon at the same coordinates.
    ASSERT_EQ(icon->width, png->width);
    ASSERT_EQ(icon->height, png->height);
    for (int y = 0; y < png->height; ++y)
      for (int x = 0; x < png->width; ++x) {
        const std::uint32_t want = png->At(x, y), got = icon->At(x, y);
        // Colour under a fully transparent pixel carries no meaning.
        if (Alpha(want) == 0) {
          ASSERT_EQ(Alpha(got), 0u) << x << "," << y;
        } else {
          ASSERT_EQ(got, want) << x << "," << y;
        }
      }
  }
}

// --- Hand-made PNGs ---------------------------------------------------------------

constexpr int kW = 13, kH = 11;  // odd sizes leave partial Adam7 passes and row tails

// One picture for the PNG test, described by formulas over x and y. For a palette case the single
// channel holds indices and the colours come from plte.
struct PngCase {
  const char* name;
  int channels, depth;
  bool palette;
  // Raw chunk contents; an empty one is left out of the file. trns holds one alpha byte per entry
  // for palette images, but a 16-bit key value per channel for gray and RGB.
  Bytes plte, trns;
  // Samples of pixel (x, y) and the colour they must decode to.
  std::function<std::vector<std::uint16_t>(int, int)> samples;
  // Where this returns alpha 0, the test compares nothing but the alpha.
  std::function<std::uint32_t(int, int)> expected;
};

Bytes Palette(int n) {
  Bytes p;
  // Must agree with PaletteColour, which works up to 43 entries: i = 42 gives 210, 129, 252, but i
  // = 43 would make blue 258, cut to a byte here and spilling into green there.
  for (int i = 0; i < n; ++i)
    p.insert(p.end(), {std::uint8_t(i * 5), std::uint8_t(255 - i * 3), std::uint8_t(i * 6)});
  return p;
}
std::uint32_t PaletteColour(int i, std::uint32_t alpha = 0xFF) {
  return Argb(alpha, std::uint32_t(i * 5), std::uint32_t(255 - i * 3), std::uint32_t(i * 6));
}

// A palette case with `n` entries at `depth` bits, the first entries given alpha.
PngCase PaletteCase(const char* name, int depth, int n, Bytes trns) {
  // Both lambdas derive the index from the same formula, so they have to change together. They
  // capture by copy because the case outlives this call. n must not exceed 2^depth, or an index
  // would not fit its sample.
  return {name,
          1,
          depth,
          true,
          Palette(n),
          trns,
          [=](int x, int y) { return std::vector<std::uint16_t>{std::uint16_t((x + y * 5) % n)}; },
          [=](int x, int y) {
            const int i = (x + y * 5) % n;
            // Entries beyond the end of trns are opaque: with {0, 60, 120, 200}, index 1 has alpha
            // 60 and index 4 has 255.
            return PaletteColour(i, std::size_t(i) < trns.size() ? trns[i] : 0xFF);
          }};
}

// The four channel functions mix x and y differently, so exchanged channels, rows or columns show
// up as wrong colours. Pixel (3, 2) gives red 59, green 49, blue 42 and alpha 45.
std::uint16_t R(int x, int y) {
  return std::uint16_t((x * 19 + y) & 0xFF);
}
std::uint16_t G(int x, int y) {
  return std::uint16_t((y * 23 + x) & 0xFF);
}
std::uint16_t B(int x, int y) {
  return std::uint16_t(x * y * 7 & 0xFF);
}
std::uint16_t A(int x, int y) {
  // Within the 13 by 11 picture this is 0 only at (0, 0), so that is the one pixel of the alpha
  // cases whose colour is not compared.
  return std::uint16_t((x + y) * 9 & 0xFF);
}
std::uint16_t Wide(std::uint16_t v) {
  // Puts the byte in both halves, 0x12 becoming 0x1212, so reduction to 8 bits gives the original
  // back whether the decoder drops the low byte or divides by 257.
  return std::uint16_t(v * 257);
}
// Gray samples at a bit depth and their 8-bit value.
std::uint16_t Level(int x, int y, int depth) {
  // Wraps at the number of levels: at depth 2, pixel (3, 2) gives 11 % 4 = 3. The cases multiply
  // by 255, 0x55 or 0x11 so that the top level becomes 255, here 3 * 0x55.
  return std::uint16_t((x * 3 + y) % (1 << depth));
}
std::uint32_t Gray(std::uint32_t v, std::uint32_t a = 0xFF) {
  return Argb(a, v, v, v);
}

std::vector<PngCase> PngCases() {
  std::vector<PngCase> cases = {
      {"rgba8",
       4,
       8,
       false,
       {},
       {},
       [](int x, int y) {
         return std::vector<std::uint16_t>{R(x, y), G(x, y), B(x, y), A(x, y)};
       },
       [](int x, int y) { return Argb(A(x, y), R(x, y), G(x, y), B(x, y)); }},
      {"rgba16",
       4,
       16,
       false,
       {},
       {},
       [](int x, int y) {
         return std::vector<std::uint16_t>{Wide(R(x, y)), Wide(G(x, y)), Wide(B(x, y)),
                                           Wide(A(x, y))};
       },
       [](int x, int y) { return Argb(A(x, y), R(x, y), G(x, y), B(x, y)); }},
      {"rgb8",
       3,
       8,
       false,
       {},
       {},
       [](int x, int y) {
         return std::vector<std::uint16_t>{R(x, y), G(x, y), B(x, y)};
       },
       [](int x, int y) { return Argb(0xFF, R(x, y), G(x, y), B(x, y)); }},
      // Every third pixel carries the tRNS key colour 10, 20, 30.
      {"rgb16 keyed",
       3,
       16,
       false,
       {},
       {0, 10, 0, 20, 0, 30},
       [](int x, int y) {
         if ((x + y) % 3 == 0) return std::vector<std::uint16_t>{10, 20, 30};
         // Widened values are multiples of 257, so they cannot equal 10, 20 or 30 and no other
         // pixel is keyed out by accident. The key has to be matched on the full 16-bit samples;
         // after reduction to 8 bits its values would no longer be distinct from 0.
         return std::vector<std::uint16_t>{Wide(R(x, y)), Wide(G(x, y)), Wide(B(x, y))};
       },
       [](int x, int y) {
         if ((x + y) % 3 == 0) return Argb(0, 0, 0, 0);
         return Argb(0xFF, R(x, y), G(x, y), B(x, y));
       }},
      {"gray8 keyed",
       1,
       8,
       false,
       {},
       {0, 7},
       [](int x, int y) { return std::vector<std::uint16_t>{std::uint16_t((x * 7 + y * 7) % 64)}; },
       [](int x, int y) {
         // The value is 7 only where x + y is 1, so exactly (1, 0) and (0, 1) turn transparent.
         const std::uint32_t v = (x * 7 + y * 7) % 64;
         return Gray(v, v == 7 ? 0 : 0xFF);
       }},
      {"gray+alpha8",
       2,
       8,
       false,
       {},
       {},
       [](int x, int y) {
         return std::vector<std::uint16_t>{G(x, y), A(x, y)};
       },
       [](int x, int y) { return Gray(G(x, y), A(x, y)); }},
      {"gray+alpha16",
       2,
       16,
       false,
       {},
       {},
       [](int x, int y) {
         return std::vector<std::uint16_t>{Wide(G(x, y)), Wide(A(x, y))};
       },
       [](int x, int y) { return Gray(G(x, y), A(x, y)); }},
      {"gray1",
       1,
       1,
       false,
       {},
       {},
       [](int x, int y) { return std::vector<std::uint16_t>{Level(x, y, 1)}; },
       [](int x, int y) { return Gray(Level(x, y, 1) * 255u); }},
      {"gray2",
       1,
       2,
       false,
       {},
       {},
       [](int x, int y) { return std::vector<std::uint16_t>{Level(x, y, 2)}; },
       [](int x, int y) { return Gray(Level(x, y, 2) * 0x55u); }},
      {"gray4",
       1,
       4,
       false,
       {},
       {},
       [](int x, int y) { return std::vector<std::uint16_t>{Level(x, y, 4)}; },
       [](int x, int y) { return Gray(Level(x, y, 4) * 0x11u); }},
      {"gray16",
       1,
       16,
       false,
       {},
       {},
       [](int x, int y) { return std::vector<std::uint16_t>{Wide(R(x, y))}; },
       [](int x, int y) { return Gray(R(x, y)); }},
  };
  // The palettes of 40, 11 and 3 entries are shorter than their depth allows, and two of the alpha
  // lists are shorter than their palette, so decoders must cope with both.
  cases.push_back(PaletteCase("palette8 with alpha", 8, 40, {0, 60, 120, 200}));
  cases.push_back(PaletteCase("palette4", 4, 11, {}));
  cases.push_back(PaletteCase("palette2 with alpha", 2, 3, {0x80}));
  cases.push_back(PaletteCase("palette1", 1, 2, {}));
  return cases;
}

testimg::SampleImage Samples(const PngCase& c) {
  testimg::SampleImage img{kW, kH, c.channels, c.depth, {}};
  // The order of rows, then pixels, then channels is what SampleImage::At relies on, and the
  // sample function must return exactly c.channels values or all later pixels shift.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      for (std::uint16_t s : c.samples(x, y)) img.samples.push_back(s);
  return img;
}

TEST(PngDecode, EveryColourTypeAndDepthPlainAndInterlaced) {
  for (const PngCase& c : PngCases()) {
    for (bool interlaced : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (interlaced ? " adam7" : ""));
      // With 11 rows and filters rotating through five types, each plain file uses every filter at
      // least twice.
      const Bytes file = testimg::Png(Samples(c), interlaced, c.palette, c.plte, c.trns);
      const auto img = ui::DecodePng(file);
      ASSERT_TRUE(img);
      ASSERT_EQ(img->width, kW);
      ASSERT_EQ(img->height, kH);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const std::uint32_t want = c.expected(x, y), got = img->At(x, y);
          if (Alpha(want) == 0) {
            ASSERT_EQ(Alpha(got), 0u) << x << "," << y;
          } else {
            ASSERT_EQ(got, want) << std::hex << x << "," << y;
          }
        }
    }
  }
}

// --- Hand-made BMPs and icons -----------------------------------------------------

std::vector<std::uint32_t> Picture(int w, int h, bool withAlpha) {
  // Alpha runs from 40 to 200 in the small BMP cases and is never 0. In the 16 by 16 icon it
  // passes 255 and wraps: the last pixel has 1240, which leaves 216.
  std::vector<std::uint32_t> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px.push_back(
          Argb(withAlpha ? std::uint32_t(40 + x * 30 + y * 50) : 0xFF, R(x, y), G(x, y), B(x, y)));
  return px;
}

TEST(BmpDecode, RowOrderDepthAndChannelLayouts) {
  const std::uint32_t swapped[4] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0};  // R and B exchanged
  struct Case {
    const char* name;
    testimg::DibLayout layout;
    // When false, the expected alpha is forced to 255, even if the source picture had other values
    // that the file does not carry.
    bool keepsAlpha;
  };
  auto layout = [](int w, int h, bool topDown, int bpp, std::uint32_t comp, std::uint32_t hdr,
                   const std::uint32_t* masks = nullptr) {
    testimg::DibLayout s;
    s.width = w, s.height = h, s.topDown = topDown, s.bpp = bpp, s.compression = comp;
    s.headerSize = hdr;
    if (masks) std::copy(masks, masks + 4, s.masks);
    // 32-bit pictures get varied alpha even where the masks omit it, so the test notices if a
    // decoder takes alpha from the wrong bits.
    s.argb = Picture(w, h, bpp == 32);
    return s;
  };
  const Case cases[] = {
      {"24-bit bottom-up, padded rows", layout(3, 2, false, 24, 0, 40), false},
      {"24-bit top-down", layout(5, 3, true, 24, 0, 40), false},
      {"32-bit with alpha", layout(3, 3, false, 32, 0, 40), true},
      {"32-bit bit fields, V5 header", layout(4, 2, false, 32, 3, 124), true},
      {"32-bit bit fields after header, no alpha", layout(2, 3, true, 32, 3, 40, swapped), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto img = ui::DecodeBmp(testimg::Bmp(c.layout));
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, c.layout.width);
    ASSERT_EQ(img->height, c.layout.height);
    for (int y = 0; y < img->height; ++y)
      for (int x = 0; x < img->width; ++x) {
        std::uint32_t want = c.layout.argb[std::size_t(y) * c.layout.width + x];
        if (!c.keepsAlpha) want |= 0xFF000000u;
        ASSERT_EQ(img->At(x, y), want) << x << "," << y;
      }
  }

  // A 32-bit BI_RGB file whose fourth bytes are all zero is opaque, not invisible.
  testimg::DibLayout zero = layout(3, 2, false, 32, 0, 40);
  for (auto& px : zero.argb) px &= 0x00FFFFFF;
  const auto img = ui::DecodeBmp(testimg::Bmp(zero));
  ASSERT_TRUE(img);
  // Pixel (2, 1) of the 3 by 2 picture is index 1 * 3 + 2 = 5, the last one.
  EXPECT_EQ(img->At(2, 1), zero.argb[5] | 0xFF000000u);
}

Bytes TwoEntryIcon() {
  // The entries differ in size, payload format and content, a patterned 16 by 16 DIB and a plain
  // 24 by 24 PNG, so a test can tell which was picked.
  testimg::DibLayout dib;
  dib.width = 16, dib.height = 16, dib.bpp = 32, dib.argb = Picture(16, 16, true);
  testimg::SampleImage big{24, 24, 4, 8, {}};
  for (int i = 0; i < 24 * 24; ++i) big.samples.insert(big.samples.end(), {200, 100, 50, 255});
  // The DIB entry carries a mask even without holes, since its stored height counts the mask rows
  // too.
  const std::vector<bool> noHoles(16 * 16, false);
  return testimg::Ico(
      {{16, 16, 32, testimg::Dib(dib, &noHoles)}, {24, 24, 32, testimg::Png(big, false)}});
}

TEST(IcoDecode, PicksThePreferredSizeElseTheLargest) {
  const Bytes ico = TwoEntryIcon();
  const auto small = ui::DecodeIco(ico, 16);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->width, 16);
  EXPECT_EQ(small->At(3, 2), Picture(16, 16, true)[2 * 16 + 3]);  // DIB rows are bottom-up
  // 24 is an exact match, while 48 and 0 match no entry and fall back to the largest.
  for (int preferred : {24, 48, 0}) {
    const auto img = ui::DecodeIco(ico, preferred);
    ASSERT_TRUE(img) << preferred;
    EXPECT_EQ(img->width, 24) << preferred;
    EXPECT_EQ(img->At(5, 5), Argb(255, 200, 100, 50)) << preferred;
  }
  const auto any = ui::DecodeImage(ico);
  ASSERT_TRUE(any);
  EXPECT_EQ(any->width, 24);
}

TEST(IcoDecode, AndMaskCutsHolesWhenThereIsNoAlpha) {
  testimg::DibLayout dib;
  dib.width = 5, dib.height = 4, dib.bpp = 24, dib.argb = Picture(5, 4, false);
  std::vector<bool> mask(20, false);
  // At width 5 these are (0, 0), (2, 1) and (4, 3). The layout is not symmetric, so a mask read
  // upside down or mirrored would cut the wrong pixels.
  mask[0] = mask[7] = mask[19] = true;
  const auto img = ui::DecodeIco(testimg::Ico({{5, 4, 24, testimg::Dib(dib, &mask)}}), 5);
  ASSERT_TRUE(img);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Alpha(img->argb[i]), mask[i] ? 0u : 0xFFu) << i;
}

// --- Malformed input ---------------------------------------------------------------

Bytes SmallPng(bool interlaced) {
  testimg::SampleImage img{kW, kH, 4, 8, {}};
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      img.samples.insert(img.samples.end(), {R(x, y), G(x, y), B(x, y), A(x, y)});
  return testimg::Png(img, interlaced);
}

Bytes SmallBmp() {
  testimg::DibLayout s;
  // Without padding the last byte belongs to a pixel, which the truncation test needs: a prefix
  // lacking only pad bytes would still hold the whole picture.
  s.width = 4, s.height = 3, s.argb = Picture(4, 3, false);  // 12-byte rows: no padding
  return testimg::Bmp(s);
}

// A PNG with the given header fields and scanline bytes, otherwise well formed.
Bytes PngWith(std::uint32_t w, std::uint32_t h, int depth, int colorType, const Bytes& idat,
              const Bytes& extraChunk = {}) {
  Bytes f = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  testimg::Append(f, testimg::PngChunk("IHDR", testimg::PngHeader(w, h, depth, colorType, false)));
  // extraChunk is inserted as it is, so it must already be framed by PngChunk, and idat must
  // already be compressed. Neither is checked against the header fields, which lets a case
  // contradict them.
  testimg::Append(f, extraChunk);
  testimg::Append(f, testimg::PngChunk("IDAT", idat));
  testimg::Append(f, testimg::PngChunk("IEND", {}));
  return f;
}

Bytes Patched(Bytes b, std::size_t at, std::initializer_list<std::uint8_t> bytes) {
  // Works on a copy, so one base file serves many cases. at() throws when an offset lies past the
  // end, so an outdated offset fails the test instead of writing outside the buffer.
  for (std::uint8_t v : bytes) b.at(at++) = v;
  return b;
}

TEST(ImageDecodeMalformed, RejectedWithoutCrashing) {
  const Bytes png = SmallPng(false), bmp = SmallBmp(), ico = TwoEntryIcon();
  // A filter byte of 0 and one RGB pixel, exactly the data of a 1 by 1 8-bit RGB image. A 2 by 2
  // image would need 2 * (1 + 6) = 14 bytes, not these 4.
  const Bytes oneRedPixel = testimg::Deflate({0, 255, 0, 0});
  using testimg::PngChunk;
  struct Case {
    const char* name;
    Bytes data;
  };
  // Offsets follow the encoders. In the PNG, 8 signature bytes and 8 of chunk length and type
  // precede the IHDR body, whose byte 12 is the interlace method; the next chunk starts at 33. In
  // the BMP, 10 is the pixel offset, 14 the header size, 18 the width, 22 the height, 28 the depth
  // and 30 the compression, all little-endian. In the icon, 2 is the type, 4 the count, and byte
  // 12 of an entry its data offset; both entries are patched so that neither remains usable.
  const Case cases[] = {
      {"empty", {}},
      {"png bad signature", Patched(png, 1, {'Q'})},
      {"png huge width", PngWith(100000, 1, 8, 2, oneRedPixel)},
      {"png zero height", PngWith(1, 0, 8, 2, oneRedPixel)},
      {"png rgb at 4 bits", PngWith(1, 1, 4, 2, oneRedPixel)},
      {"png interlace method 2", Patched(png, 8 + 8 + 12, {2})},
      {"png bad zlib", PngWith(1, 1, 8, 2, {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF})},
      {"png too little data", PngWith(2, 2, 8, 2, oneRedPixel)},
      {"png filter type 5", PngWith(1, 1, 8, 2, testimg::Deflate({5, 255, 0, 0}))},
      {"png palette without PLTE", PngWith(1, 1, 8, 3, testimg::Deflate({0, 0}))},
      {"png palette index past PLTE",
       PngWith(1, 1, 8, 3, testimg::Deflate({0, 2}), PngChunk("PLTE", {1, 2, 3, 4, 5, 6}))},
      {"png tRNS longer than PLTE",
       PngWith(1, 1, 8, 3, testimg::Deflate({0, 0}),
               [] {
                 // A palette of one colour followed by alpha for two.
                 Bytes b = PngChunk("PLTE", {1, 2, 3});
                 testimg::Append(b, PngChunk("tRNS", {1, 2}));
                 return b;
               }())},
      {"png unknown critical chunk", PngWith(1, 1, 8, 2, oneRedPixel, PngChunk("ABCD", {}))},
      {"png chunk length past the end", Patched(png, 33, {0x7F, 0xFF, 0xFF, 0xF0})},
      {"png without IDAT",
       [] {
         Bytes f = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
         testimg::Append(f, PngChunk("IHDR", testimg::PngHeader(1, 1, 8, 2, false)));
         testimg::Append(f, PngChunk("IEND", {}));
         return f;
       }()},
      {"bmp bad signature", Patched(bmp, 1, {'X'})},
      {"bmp huge width", Patched(bmp, 18, {0xA0, 0x86, 0x01, 0x00})},
      {"bmp height INT_MIN", Patched(bmp, 22, {0, 0, 0, 0x80})},
      {"bmp 8-bit", Patched(bmp, 28, {8})},
      {"bmp RLE", Patched(bmp, 30, {1})},
      {"bmp pixels offset past the end", Patched(bmp, 10, {0xFF, 0xFF, 0xFF, 0x7F})},
      {"bmp short header", Patched(bmp, 14, {12})},
      {"bmp gappy bit-field mask",
       [] {
         testimg::DibLayout s;
         s.width = 1, s.height = 1, s.bpp = 32, s.compression = 3, s.argb = {0xFFFFFFFF};
         // This mask has two runs of set bits with a gap at bits 16 to 19, so no single shift and
         // width describes the channel.
         s.masks[0] = 0x00F0F000;
         return testimg::Bmp(s);
       }()},
      {"ico no entries", Patched(ico, 4, {0, 0})},
      {"ico entries past the end",
       Patched(Patched(ico, 6 + 12, {0xFF, 0xFF, 0, 0}), 6 + 16 + 12, {0xFF, 0xFF, 0, 0})},
      {"ico cursor type", Patched(ico, 2, {2})},
  };
  for (const Case& c : cases) {
    // Each input goes to all four functions, so a new case must be invalid for every format, not
    // just for the one it is named after.
    EXPECT_FALSE(ui::DecodeImage(c.data)) << c.name;
    EXPECT_FALSE(ui::DecodePng(c.data)) << c.name;
    EXPECT_FALSE(ui::DecodeBmp(c.data)) << c.name;
    EXPECT_FALSE(ui::DecodeIco(c.data, 16)) << c.name;
  }
}

TEST(ImageDecodeMalformed, EveryTruncationIsRejected) {
  const Bytes files[] = {SmallPng(false), SmallPng(true), SmallBmp(), TwoEntryIcon()};
  for (const Bytes& f : files) {
    // Shows that the complete file decodes; otherwise the rejections below would prove nothing.
    ASSERT_TRUE(ui::DecodeImage(f));
    // Prefixes run from empty to one byte short. The icon's last bytes belong to its 24 by 24 PNG,
    // the entry DecodeImage picks, so cutting them matters.
    for (std::size_t n = 0; n < f.size(); ++n)
      ASSERT_FALSE(ui::DecodeImage(std::span(f.data(), n))) << "prefix " << n << " of " << f.size();
  }
}

TEST(ImageDecodeMalformed, CorruptedBytesNeverReadOutOfBounds) {
  // Run under AddressSanitizer to mean anything; results are not checked.
  const Bytes files[] = {SmallPng(false), SmallPng(true), SmallBmp(), TwoEntryIcon()};
  for (const Bytes& f : files) {
    for (std::size_t i = 0; i < f.size(); ++i) {
      // Flipping all bits, clearing the byte and setting just its top bit push lengths, offsets
      // and signed sizes towards their extremes.
      for (std::uint8_t v : {std::uint8_t(f[i] ^ 0xFF), std::uint8_t(0x00), std::uint8_t(0x80)}) {
        // A fresh copy keeps the damage to one byte at a time. Both calls are needed for the icon:
        // DecodeImage goes for the larger PNG entry, while asking for size 16 reaches the DIB.
        Bytes bad = f;
        bad[i] = v;
        (void)ui::DecodeImage(bad);
        (void)ui::DecodeIco(bad, 16);
      }
    }
  }
}

}  // namespace
