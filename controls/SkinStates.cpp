#include "controls/SkinStates.h"

namespace controls {

std::optional<Skin> SkinAfter(MouseStep step, TMouseButton button, Presses presses) {
  switch (step) {
    case MouseStep::Enter:
      return Skin::Over;
    case MouseStep::Leave:
      return Skin::Normal;
    case MouseStep::Press:
      if (presses == Presses::LeftOnly && button != TMouseButton::mbLeft) return std::nullopt;
      return Skin::Down;
    case MouseStep::Release:
      return Skin::Over;
  }
  return std::nullopt;
}

bool SkinButtonClicks(TMouseButton button, bool hasHandler, int x, int y, int skinWidth,
                      int skinHeight) {
  if (button != TMouseButton::mbLeft || !hasHandler) return false;
  return x >= 0 && x <= skinWidth && y >= 0 && y <= skinHeight;
}

SkinSet::SkinSet() {
  for (auto& skin : skins_) skin = std::make_unique<TBitmap>();
}

bool SkinSet::Store(Skin skin, const TBitmap* bitmap) {
  if (!bitmap) return false;
  (*this)[skin].Assign(*bitmap);
  return true;
}

bool SetDesignedSkin(const String& name, const DesignValue& value, const char* downName,
                     const std::function<void(Skin, const TBitmap*)>& set) {
  Skin skin;
  if (name == "SkinNormal")
    skin = Skin::Normal;
  else if (name == "SkinOver")
    skin = Skin::Over;
  else if (name == downName)
    skin = Skin::Down;
  else
    return false;
  TBitmap picture;
  picture.LoadFromResourceName(value.AsString());
  set(skin, &picture);
  return true;
}

}  // namespace controls
