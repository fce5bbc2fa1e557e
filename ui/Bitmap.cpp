/*
 * Holds a picture at its designed size and derives from it what a display of another density
 * needs. The pixels are decoded again on demand after a purge, a denser drawing is looked for
 * once, and one resampled copy is kept. Replacing the designed pixels drops both derived pictures.
 * The decoding and caching happen inside const methods, through mutable fields and without a lock.
 */
#include "ui/Bitmap.h"

#include <algorithm>

#include "ui/Exception.h"
#include "ui/Resources.h"
#include "ui/graphics/ImageDecode.h"
#include "ui/graphics/Resample.h"

namespace ui {

namespace {

Pixels Decoded(std::span<const std::uint8_t> data, const String& name) {
  auto decoded = DecodeImage(data);
  if (!decoded) throw EResourceError("Picture '" + name + "' is not a readable image");
  return std::move(*decoded);
}

}  // namespace

const Pixels& TBitmap::Data() const {
  if (purged_) {
    pixels_ = Decoded(FindResource(resource_), resource_);
    purged_ = false;
  }
  return pixels_;
}

String TBitmap::DenseResourceName(const String& name) {
  const std::size_t dot = name.rfind('.');
  return (dot == String::npos ? name : name.substr(0, dot)) + "@2x.png";
}

const Pixels* TBitmap::Dense() const {
  if (resource_.empty()) return nullptr;
  if (!dense_) {
    // Set before the search, so a missing or wrong-sized drawing is remembered as empty and not
    // looked for again until the picture is purged or replaced.
    dense_.emplace();
    const String name = DenseResourceName(resource_);
    if (auto data = TryFindResource(name)) {
      Pixels p = Decoded(*data, name);
      // A drawing of another size would shift everything laid out from the designed one.
      if (p.width == 2 * Width() && p.height == 2 * Height()) *dense_ = std::move(p);
    }
  }
  return dense_->Empty() ? nullptr : &*dense_;
}

const Pixels& TBitmap::PictureFor(int pixelsPerInch) const {
  if (pixelsPerInch == 96 || pixelsPerInch <= 0) return Data();
  const Pixels* dense = Dense();
  if (pixelsPerInch == 192 && dense) return *dense;
  if (scaledPpi_ == pixelsPerInch) return scaled_;
  // The product is taken in 64 bits so it cannot overflow int. A width of 101 at 144 gives 14544 /
  // 96 = 151.
  const int width = int(std::int64_t(Width()) * pixelsPerInch / 96);
  const int height = int(std::int64_t(Height()) * pixelsPerInch / 96);
  // Shrinking keeps the detail that enlarging would have to invent.
  const Pixels& from = dense && pixelsPerInch > 96 ? *dense : Data();
  // Overwrites the picture an earlier call returned by reference, so callers must not hold on to
  // that across densities.
  scaled_ = Resample(from, width, height, key_);
  scaledPpi_ = pixelsPerInch;
  return scaled_;
}

void TBitmap::SetKeyColor(std::optional<Rgb> key) {
  key_ = key;
  DropScaled();
}

void TBitmap::DropScaled() const {
  scaledPpi_ = 0;
  scaled_ = Pixels{};
}

void TBitmap::Purge() {
  if (resource_.empty() || purged_) return;
  // Swapping with a temporary frees the memory, where clear() would keep the capacity.
  std::vector<std::uint32_t>().swap(pixels_.argb);
  purged_ = true;
  dense_.reset();
  DropScaled();
}

void TBitmap::SetPixels(Pixels pixels) {
  resource_.clear();
  purged_ = false;
  dense_.reset();
  DropScaled();
  pixels_ = std::move(pixels);
  hasAlpha_ = std::any_of(pixels_.argb.begin(), pixels_.argb.end(),
                          [](std::uint32_t p) { return (p >> 24) != 0xFF; });
  Changed();
}

void TBitmap::Assign(const TBitmap& other) {
  if (&other == this) return;
  // Data() decodes a purged source first, so the copy always starts with real pixels.
  pixels_ = other.Data();
  resource_ = other.resource_;
  purged_ = false;
  hasAlpha_ = other.hasAlpha_;
  key_ = other.key_;
  dense_.reset();
  DropScaled();
  Changed();
}

void TBitmap::LoadFromBytes(std::span<const std::uint8_t> data, const String& name) {
  SetPixels(Decoded(data, name));
}

void TBitmap::LoadFromResourceName(const String& name) {
  LoadFromBytes(FindResource(name), name);
  // Set last, because SetPixels clears resource_ on the way and Purge ignores a picture without
  // one.
  resource_ = name;
}

void TBitmap::Changed() {
  if (OnChange) OnChange(this);
}

}  // namespace ui
