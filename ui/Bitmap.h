#pragma once
#include <span>

#include "ui/Component.h"
#include "ui/Events.h"
#include "ui/graphics/Pixels.h"

namespace ui {

// A picture held in memory (bitmaps and PNGs alike); pixels with alpha are blended when drawn.
class TBitmap : public TObject {
 public:
  TBitmap() = default;
  int Width() const { return pixels_.width; }
  int Height() const { return pixels_.height; }
  bool Empty() const { return pixels_.Empty(); }
  bool HasAlpha() const { return hasAlpha_; }
  const Pixels& Data() const { return pixels_; }

  void SetPixels(Pixels pixels);
  // Copies the picture (assignment, not sharing).
  void Assign(const TBitmap& other);
  // Decodes a PNG, BMP or ICO image; raises EResourceError when it cannot.
  void LoadFromBytes(std::span<const std::uint8_t> data, const String& name);
  void LoadFromResourceName(const String& name);

  TNotifyEvent OnChange;

 private:
  void Changed();
  Pixels pixels_;
  bool hasAlpha_ = false;
};

}  // namespace ui
