#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ui/Bitmap.h"
#include "ui/Canvas.h"
#include "ui/Resources.h"
#include "ui/graphics/ImageDecode.h"
#include "ui/graphics/Resample.h"
#include "ui/platform/Platform.h"

namespace {

using ui::Pixels;
using ui::TBitmap;

Pixels Decoded(const std::string& resource) {
  auto p = ui::DecodeImage(ui::FindResource(resource));
  EXPECT_TRUE(p) << resource;
  return p ? *p : Pixels{};
}

// --- The dense drawings built in ----------------------------------------------------------

// Every picture a window draws, by the resource name it is loaded with.
std::vector<std::string> SkinPictures() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(ART_DIR)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".bmp") ||
        (name.ends_with(".png") && !name.starts_with("app") && !name.starts_with("tray")))
      names.push_back(name);
  }
  names.push_back("Bitmap_1");  // the title tile, as the game window names it
  return names;
}

TEST(DenseArtwork, EveryPictureHasADrawingTwiceAsDenseThatIsNotItEnlarged) {
  for (const std::string& name : SkinPictures()) {
    SCOPED_TRACE(name);
    const Pixels plain = Decoded(name);
    const Pixels dense = Decoded(TBitmap::DenseResourceName(name));
    ASSERT_EQ(dense.width, 2 * plain.width);
    ASSERT_EQ(dense.height, 2 * plain.height);
    int alphaDiffers = 0, detail = 0;
    for (int y = 0; y < dense.height; ++y)
      for (int x = 0; x < dense.width; ++x) {
        const std::uint32_t d = dense.At(x, y), p = plain.At(x / 2, y / 2);
        // The holes are the plain picture's, enlarged: the window's shape is computed from
        // the plain picture.
        alphaDiffers += (d >> 24) != (p >> 24);
        if ((p >> 24) == 0xFF && (d >> 24) == 0xFF) {
          ASSERT_NE(d & 0xFFFFFF, 0x00FFFFu) << "opaque aqua would be a hole at " << x << "," << y;
          const int dr = int((d >> 16) & 0xFF) - int((p >> 16) & 0xFF);
          detail += dr > 24 || dr < -24;
        }
      }
    EXPECT_EQ(alphaDiffers, 0);
    // Drawn, not enlarged: edges and glyphs fall between the plain pixels. (The strip behind
    // the page title is a smooth gradient, where the two hardly differ.)
    if (name != "game_strip.png") {
      EXPECT_GT(detail, dense.width * dense.height / 400);
    }
  }
}

// --- Which picture a bitmap gives for a density ------------------------------------------

TEST(BitmapPictureFor, ThePlainOrTheDenseDrawingExactlyElseTheNearerDenserOneResampled) {
  TBitmap close;
  close.LoadFromResourceName("close_normal.bmp");
  const Pixels dense = Decoded("close_normal@2x.png");
  EXPECT_EQ(&close.PictureFor(96), &close.Data());
  EXPECT_EQ(close.PictureFor(192).argb, dense.argb);
  struct Case {
    int ppi, size;
    bool fromDense;
  };
  const Case cases[] = {
      {120, 45, true}, {144, 54, true},  {168, 63, true},
      {240, 90, true}, {288, 108, true}, {72, 27, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ppi);
    const Pixels& p = close.PictureFor(c.ppi);
    EXPECT_EQ(p.width, c.size);
    EXPECT_EQ(p.height, c.size);
    EXPECT_EQ(p.argb, ui::Resample(c.fromDense ? dense : close.Data(), c.size, c.size).argb);
    EXPECT_EQ(&close.PictureFor(c.ppi), &p) << "kept for the next paint";
  }
  // Truncated, as the layout's sizes are: 1115 * 1.25 = 1393.75.
  TBitmap background;
  background.LoadFromResourceName("launcher_background.png");
  EXPECT_EQ(background.PictureFor(120).width, 1393);
  EXPECT_EQ(background.PictureFor(120).height, 863);
}

TEST(BitmapPictureFor, APictureWithoutADenseDrawingIsResampledFromItself) {
  TBitmap made;
  Pixels p;
  p.width = 4;
  p.height = 2;
  p.argb.assign(8, 0xFF102030u);
  made.SetPixels(p);
  EXPECT_EQ(made.PictureFor(192).width, 8);
  EXPECT_EQ(made.PictureFor(192).argb, std::vector<std::uint32_t>(32, 0xFF102030u));
  // The key colour given to a bitmap is kept by its copies and their resampling.
  p.argb[0] = 0xFF00FFFFu;
  made.SetPixels(p);
  made.SetKeyColor(0x00FFFF);
  TBitmap copy;
  copy.Assign(made);
  EXPECT_EQ(copy.KeyColor(), std::optional<ui::Rgb>(0x00FFFF));
  const Pixels& big = copy.PictureFor(192);
  EXPECT_EQ(big.At(0, 0), 0xFF00FFFFu);
  EXPECT_EQ(big.At(1, 1), 0xFF00FFFFu);
  EXPECT_EQ(big.At(2, 0), 0xFF102030u);
}

TEST(BitmapPictureFor, PurgeGivesBackTheDenseAndResampledPicturesToo) {
  TBitmap tile;
  tile.LoadFromResourceName("Bitmap_1");
  const std::vector<std::uint32_t> dense = tile.PictureFor(192).argb;
  const std::vector<std::uint32_t> scaled = tile.PictureFor(144).argb;
  tile.Purge();
  EXPECT_EQ(tile.Width(), 70);
  EXPECT_EQ(tile.PictureFor(192).argb, dense);
  EXPECT_EQ(tile.PictureFor(144).argb, scaled);
  EXPECT_EQ(TBitmap::DenseResourceName("close_over.bmp"), "close_over@2x.png");
  EXPECT_EQ(TBitmap::DenseResourceName("Bitmap_1"), "Bitmap_1@2x.png");
}

// --- What a canvas hands its backend ------------------------------------------------------

struct Recorder : ui::CanvasImpl {
  struct Call {
    std::string what;
    int width, height, density;
    ui::TRect dst;
  };
  int scale = 1;
  std::vector<Call> calls;
  void SetClip(const ui::TRect&) override {}
  void FillRect(const ui::TRect&, ui::Rgb) override {}
  void DrawPixels(const Pixels& src, const ui::TRect& srcRect, const ui::TRect& dst,
                  bool) override {
    EXPECT_EQ(srcRect, (ui::TRect{0, 0, src.width, src.height}));
    calls.push_back({"pixels", src.width, src.height, 1, dst});
  }
  void FillPattern(const ui::TRect& r, const Pixels& tile, ui::TPoint) override {
    calls.push_back({"pattern", tile.width, tile.height, 1, r});
  }
  void DrawDensePixels(const Pixels& src, int density, const ui::TRect& dst, bool) override {
    calls.push_back({"dense pixels", src.width, src.height, density, dst});
  }
  void FillDensePattern(const ui::TRect& r, const Pixels& tile, int density, ui::TPoint) override {
    calls.push_back({"dense pattern", tile.width, tile.height, density, r});
  }
  void TextOut(int, int, const ui::String&, const ui::TFont&, ui::Rgb, bool, ui::Rgb) override {}
  ui::TSize TextExtent(const ui::String&, const ui::TFont&) override { return {}; }
  int DeviceScale() const override { return scale; }
};

TEST(CanvasPictures, DrawnForThePixelsPerInchOrDenserForTheDeviceScale) {
  TBitmap close;
  close.LoadFromResourceName("close_normal.bmp");
  struct Case {
    int ppi, deviceScale;
    const char* drawn;
    int pictureSize, density, placedSize;
  };
  const Case cases[] = {
      {96, 1, "pixels", 36, 1, 36},         // as designed
      {144, 1, "pixels", 54, 1, 54},        // a Windows monitor at 150 %
      {192, 1, "pixels", 72, 1, 72},        // at 200 %
      {96, 2, "dense pixels", 72, 2, 36},   // GDK_SCALE=2: twice the pixels in the same place
      {96, 3, "dense pixels", 108, 3, 36},  // GDK_SCALE=3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ppi) + " ppi, device scale " + std::to_string(c.deviceScale));
    Recorder rec;
    rec.scale = c.deviceScale;
    ui::TCanvas canvas(rec, {10, 20}, {0, 0, 1000, 1000});
    canvas.SetPixelsPerInch(c.ppi);
    EXPECT_EQ(canvas.PictureSize(close), (ui::TSize{c.placedSize, c.placedSize}));
    canvas.Draw(1, 2, close);
    canvas.Brush.Bitmap = &close;
    canvas.FillRect({0, 0, 100, 50});
    ASSERT_EQ(rec.calls.size(), 2u);
    EXPECT_EQ(rec.calls[0].what, c.drawn);
    EXPECT_EQ(rec.calls[0].width, c.pictureSize);
    EXPECT_EQ(rec.calls[0].density, c.density);
    EXPECT_EQ(rec.calls[0].dst, (ui::TRect{11, 22, 11 + c.placedSize, 22 + c.placedSize}));
    EXPECT_EQ(rec.calls[1].what, std::string(c.density > 1 ? "dense pattern" : "pattern"));
    EXPECT_EQ(rec.calls[1].width, c.pictureSize);
  }
}

}  // namespace
