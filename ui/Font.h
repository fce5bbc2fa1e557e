#pragma once
#include "ui/Colors.h"

namespace ui {

struct TFont {
  String Name = "Tahoma";
  int Height = -11;  // negative: character height in pixels, as designed at 96 dpi
  TColor Color = clWindowText;
  bool Bold = false;
  bool operator==(const TFont&) const = default;
};

}  // namespace ui
