#include "ui/Bitmap.h"

#include <algorithm>

#include "ui/Exception.h"
#include "ui/Resources.h"
#include "ui/graphics/ImageDecode.h"

namespace ui {

void TBitmap::SetPixels(Pixels pixels) {
  pixels_ = std::move(pixels);
  hasAlpha_ = std::any_of(pixels_.argb.begin(), pixels_.argb.end(),
                          [](std::uint32_t p) { return (p >> 24) != 0xFF; });
  Changed();
}

void TBitmap::Assign(const TBitmap& other) {
  if (&other == this) return;
  pixels_ = other.pixels_;
  hasAlpha_ = other.hasAlpha_;
  Changed();
}

void TBitmap::LoadFromBytes(std::span<const std::uint8_t> data, const String& name) {
  auto decoded = DecodeImage(data);
  if (!decoded) throw EResourceError("Picture '" + name + "' is not a readable image");
  SetPixels(std::move(*decoded));
}

void TBitmap::LoadFromResourceName(const String& name) {
  LoadFromBytes(FindResource(name), name);
}

void TBitmap::Changed() {
  if (OnChange) OnChange(this);
}

}  // namespace ui
