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
  // A picture given back by Purge is decoded again here.
  const Pixels& Data() const;

  void SetPixels(Pixels pixels);
  // Copies the picture (assignment, not sharing).
  void Assign(const TBitmap& other);
  // Decodes a PNG, BMP or ICO image; raises EResourceError when it cannot.
  void LoadFromBytes(std::span<const std::uint8_t> data, const String& name);
  void LoadFromResourceName(const String& name);
  // Gives back the pixels of a picture loaded from a resource, which can be decoded again; the
  // size stays. For the pictures of a window that may stay hidden for hours.
  void Purge();
  bool Purged() const { return purged_; }

  TNotifyEvent OnChange;

 private:
  void Changed();
  mutable Pixels pixels_;
  String resource_;  // where the pixels came from, if they can be decoded again
  mutable bool purged_ = false;
  bool hasAlpha_ = false;
};

}  // namespace ui
