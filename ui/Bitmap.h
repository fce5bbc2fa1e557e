#pragma once
#include <optional>
#include <span>

#include "ui/Component.h"
#include "ui/Events.h"
#include "ui/graphics/Pixels.h"

namespace ui {

// A picture held in memory (bitmaps and PNGs alike); pixels with alpha are blended when drawn.
// Its size is the designed one; for a denser display it gives the picture drawn for that
// density: a picture loaded from resource "name.ext" has its twice-as-dense drawing in
// "name@2x.png" when one is built in.
class TBitmap : public TObject {
 public:
  TBitmap() = default;
  int Width() const { return pixels_.width; }
  int Height() const { return pixels_.height; }
  bool Empty() const { return pixels_.Empty(); }
  bool HasAlpha() const { return hasAlpha_; }
  // A picture given back by Purge is decoded again here.
  const Pixels& Data() const;
  // The picture for a display of pixelsPerInch (96: as designed, 192: twice as dense), at the
  // designed size * pixelsPerInch / 96, truncated: the designed pixels at 96, the dense drawing
  // at 192, otherwise the nearer of the two that is at least as dense (the larger one past
  // 192), resampled. The last one resampled is kept.
  const Pixels& PictureFor(int pixelsPerInch) const;
  // The colour that stands for a hole (where the window shows through): kept exact when the
  // picture is resampled. Pixels fully transparent are holes by themselves.
  void SetKeyColor(std::optional<Rgb> key);
  std::optional<Rgb> KeyColor() const { return key_; }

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
  // The name of the resource holding the twice-as-dense drawing of resource name.
  static String DenseResourceName(const String& name);

  TNotifyEvent OnChange;

 private:
  void Changed();
  void DropScaled() const;
  const Pixels* Dense() const;
  mutable Pixels pixels_;
  String resource_;  // where the pixels came from, if they can be decoded again
  mutable bool purged_ = false;
  bool hasAlpha_ = false;
  std::optional<Rgb> key_;
  mutable std::optional<Pixels> dense_;  // the 2x drawing once looked for; empty: none built in
  mutable int scaledPpi_ = 0;            // what scaled_ was made for; 0: nothing kept
  mutable Pixels scaled_;
};

}  // namespace ui
