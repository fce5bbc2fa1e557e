#pragma once
// What the two skin buttons share: their three skins and the rule by which a mouse event
// picks the skin shown. Neither button keeps a state variable; each event names its skin.
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "ui/Bitmap.h"
#include "ui/DesignValue.h"
#include "ui/Events.h"

namespace controls {

using namespace ui;

enum class Skin { Normal, Over, Down };
enum class MouseStep { Enter, Leave, Press, Release };

// Which presses show the pressed skin: the left button's alone, or any button's.
enum class Presses { LeftOnly, AnyButton };

// The skin a button shows after a mouse step, or none when the step draws nothing (a press
// of a button the control does not react to). Every release shows the mouse-over skin,
// wherever it happens.
std::optional<Skin> SkinAfter(MouseStep step, TMouseButton button, Presses presses);

// Whether a release at (x, y) clicks: left button, a handler, and a point inside the normal
// skin's rectangle with both far edges included.
bool SkinButtonClicks(TMouseButton button, bool hasHandler, int x, int y, int skinWidth,
                      int skinHeight);

// The three bitmaps a button owns from its construction on.
class SkinSet {
 public:
  SkinSet();
  TBitmap& operator[](Skin skin) const { return *skins_[std::size_t(skin)]; }
  // Copies the picture into the skin (assignment, not sharing); false for a null bitmap,
  // which leaves the skin as it is.
  bool Store(Skin skin, const TBitmap* bitmap);

 private:
  std::array<std::unique_ptr<TBitmap>, 3> skins_;
};

// A designed skin property ("SkinNormal", "SkinOver" or the pressed skin's downName): its
// picture is loaded from the resource the form names and handed to set. False for any other
// property.
bool SetDesignedSkin(const String& name, const DesignValue& value, const char* downName,
                     const std::function<void(Skin, const TBitmap*)>& set);

}  // namespace controls
