#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "ui/graphics/Resample.h"

namespace {

using ui::Pixels;

Pixels Make(int w, int h, const std::function<std::uint32_t(int, int)>& at) {
  Pixels p;
  p.width = w;
  p.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.argb.push_back(at(x, y));
  return p;
}

// The source pixel under the centre of an output pixel, as the holes are placed.
std::uint32_t NearestOf(const Pixels& src, const Pixels& out, int x, int y) {
  return src.At(std::min(src.width - 1, int((x + 0.5) * src.width / out.width)),
                std::min(src.height - 1, int((y + 0.5) * src.height / out.height)));
}

// Sizes between the plain and the dense drawing and beyond, as 125 to 300 % make them from a
// picture drawn at 200 %.
const double kFactors[] = {0.5, 0.625, 0.75, 0.875, 1.0, 1.25, 1.5, 2.0};

constexpr std::uint32_t kKey = 0x00FFFF;  // the launcher's colour key, clAqua
constexpr std::uint32_t kRed = 0xFFC01010;

// Holes of irregular shape: round blobs and single pixels.
bool HoleAt(int x, int y) {
  const int dx = x % 23 - 11, dy = y % 19 - 9;
  return dx * dx + dy * dy < 30 || (x * 7 + y * 13) % 31 == 0;
}

TEST(Resample, KeyColourHolesStayExactAndLeaveNoFringe) {
  const Pixels src =
      Make(92, 76, [](int x, int y) { return HoleAt(x, y) ? 0xFF000000u | kKey : kRed; });
  for (double f : kFactors) {
    SCOPED_TRACE(f);
    const Pixels out = ui::Resample(src, int(92 * f), int(76 * f), kKey);
    ASSERT_EQ(out.width, int(92 * f));
    int holes = 0;
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x) {
        const std::uint32_t p = out.At(x, y), nearest = NearestOf(src, out, x, y);
        // A hole where the nearest pixel is one, else exactly the colour around: the key
        // takes no part in the filter, so no pixel is half key.
        ASSERT_EQ(p, (nearest & 0xFFFFFF) == kKey ? nearest : kRed) << x << "," << y;
        holes += (p & 0xFFFFFF) == kKey;
      }
    EXPECT_GT(holes, out.width * out.height / 10) << "holes stay holes";
  }
}

TEST(Resample, AFilteredColourNeverBecomesTheKeyByChance) {
  // Columns around the key's grey average to it when filtered.
  constexpr std::uint32_t key = 0x808080;
  const Pixels src = Make(40, 8, [](int x, int) { return x % 2 ? 0xFF7E7E7Eu : 0xFF828282u; });
  for (double f : kFactors) {
    const Pixels out = ui::Resample(src, int(40 * f), 8, key);
    for (std::uint32_t p : out.argb) ASSERT_NE(p & 0xFFFFFF, key) << f;
  }
}

TEST(Resample, OnOffAlphaStaysOnOffAndHolesAddNothingToTheirNeighbours) {
  // The launcher background's kind of picture: opaque body, fully transparent holes (black).
  const Pixels src = Make(92, 76, [](int x, int y) { return HoleAt(x, y) ? 0u : kRed; });
  for (double f : kFactors) {
    SCOPED_TRACE(f);
    const Pixels out = ui::Resample(src, int(92 * f), int(76 * f));
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x)
        ASSERT_EQ(out.At(x, y), NearestOf(src, out, x, y) >> 24 ? kRed : 0u) << x << "," << y;
  }
}

TEST(Resample, GradedAlphaIsFilteredPremultiplied) {
  // A half-transparent disc on nothing: its edge fades, keeping its colour (no dark rim).
  const Pixels src = Make(40, 40, [](int x, int y) {
    return (x - 20) * (x - 20) + (y - 20) * (y - 20) < 150 ? 0x8020A040u : 0u;
  });
  for (double f : kFactors) {
    const Pixels out = ui::Resample(src, int(40 * f), int(40 * f));
    bool faded = false;
    for (std::uint32_t p : out.argb) {
      const std::uint32_t a = p >> 24;
      if (a == 0) continue;
      faded |= a != 0x80;
      ASSERT_EQ(p & 0xFFFFFF, 0x20A040u) << f;
    }
    if (f != 1.0) {
      EXPECT_TRUE(faded) << "filtered, not sampled, at " << f;
    }
  }
}

TEST(Resample, TheSameSizeGivesTheSamePixels) {
  const Pixels src = Make(17, 9, [](int x, int y) {
    return 0xFF000000u | std::uint32_t(x * 2654435761u + y * 40503u) % 0x1000000u;
  });
  EXPECT_EQ(ui::Resample(src, 17, 9).argb, src.argb);
}

TEST(Resample, FiltersRatherThanPicksTheNearestPixel) {
  // One-pixel stripes shrunk to half average to grey, where sampling would keep one colour.
  const Pixels stripes = Make(64, 4, [](int x, int) { return x % 2 ? 0xFFFFFFFFu : 0xFF000000u; });
  const Pixels grey = ui::Resample(stripes, 32, 4);
  for (int x = 3; x < 29; ++x)
    EXPECT_NEAR(int(grey.At(x, 1) & 0xFF), 128, 2) << x;  // off the edges
  // An edge enlarged one and a half times has steps between its two sides, as a good filter
  // makes them; the nearest pixel would give only the two sides.
  const Pixels edge = Make(16, 2, [](int x, int) { return x < 8 ? 0xFF000000u : 0xFFFFFFFFu; });
  const Pixels big = ui::Resample(edge, 24, 2);
  int between = 0;
  for (int x = 0; x < 24; ++x) {
    const int v = int(big.At(x, 0) & 0xFF);
    between += v > 8 && v < 247;
  }
  EXPECT_GE(between, 2);
  EXPECT_EQ(big.At(0, 0), 0xFF000000u);
  EXPECT_EQ(big.At(23, 0), 0xFFFFFFFFu);
}

}  // namespace
