#include <gtest/gtest.h>

#include <cstdint>

#include "controls/XMultiImageBtn.h"

namespace {

using ui::Pixels;
using ui::TBitmap;

TEST(MultiImageButtonSkin, OnTheButtonFaceKeepsItsTransparentColourExactAtEveryDensity) {
  // A skin whose transparent colour (its bottom-left pixel's) cuts round holes in a plate.
  TBitmap skin;
  Pixels p;
  p.width = 30;
  p.height = 20;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x)
      p.argb.push_back((x - 15) * (x - 15) + (y - 10) * (y - 10) < 40 || x < 3 ? 0xFFFF00FFu
                                                                               : 0xFF2040C0u);
  skin.SetPixels(p);
  const std::uint32_t face = 0xFF000000u | ui::ColorToRgb(ui::clBtnFace);
  for (int ppi : {96, 120, 144, 192}) {
    SCOPED_TRACE(ppi);
    const int w = 30 * ppi / 96, h = 20 * ppi / 96;
    const Pixels composed = controls::ComposeOverButtonFace(skin, w, h, ppi);
    int faces = 0;
    for (std::uint32_t c : composed.argb) {
      // The face where the skin is transparent, the plate elsewhere: nothing in between.
      ASSERT_TRUE(c == face || c == 0xFF2040C0u) << std::hex << c;
      faces += c == face;
    }
    EXPECT_NEAR(double(faces) / (w * h), 0.3, 0.08);
  }
}

}  // namespace
