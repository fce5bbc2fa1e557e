/*
 * Keeps decoded pixels that can be dropped and rebuilt on demand from a named resource. Purge acts
 * only while a resource name is known, and Data() decodes again at the next read. Replacing or
 * assigning pixels ends in Changed().
 */
#include "ui/Bitmap.h"

#include <algorithm>

#include "ui/Exception.h"
#include "ui/Resources.h"
#include "ui/graphics/ImageDecode.h"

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
    // Cleared only after decoding succeeds, so a throw leaves the next read to retry.
    purged_ = false;
  }
  return pixels_;
}

void TBitmap::Purge() {
  if (resource_.empty() || purged_) return;
  // Swapping with a temporary releases the capacity, which clear() would keep.
  std::vector<std::uint32_t>().swap(pixels_.argb);
  purged_ = true;
}

void TBitmap::SetPixels(Pixels pixels) {
  resource_.clear();
  purged_ = false;
  pixels_ = std::move(pixels);
  hasAlpha_ = std::any_of(pixels_.argb.begin(), pixels_.argb.end(),
                          [](std::uint32_t p) { return (p >> 24) != 0xFF; });
  Changed();
}

void TBitmap::Assign(const TBitmap& other) {
  if (&other == this) return;
  pixels_ = other.Data();
  resource_ = other.resource_;
  purged_ = false;
  hasAlpha_ = other.hasAlpha_;
  Changed();
}

void TBitmap::LoadFromBytes(std::span<const std::uint8_t> data, const String& name) {
  SetPixels(Decoded(data, name));
}

void TBitmap::LoadFromResourceName(const String& name) {
  // The name is stored afterwards because SetPixels clears it.
  LoadFromBytes(FindResource(name), name);
  resource_ = name;
}

void TBitmap::Changed() {
  if (OnChange) OnChange(this);
}

}  // namespace ui
