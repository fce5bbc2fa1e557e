/*
 * Resolves colours to the Rgb values that backends draw with, and finds colours by name. A set top
 * bit in a TColor marks a system colour index instead of colour bytes.
 */
#include "ui/Colors.h"

#include <map>

namespace ui {

namespace {
// Red moves from the lowest byte to the third: clCream, 0xF0FBFF, becomes 0xFFFBF0.
Rgb Swap(std::uint32_t bgr) {
  return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}
}  // namespace

Rgb ColorToRgb(TColor color) {
  const auto c = std::uint32_t(color);
  // clNone has the top bit clear too, so it comes out as white.
  if ((c & 0x80000000u) == 0) return Swap(c & 0xFFFFFF);
  switch (c & 0xFF) {
    case 2:
      return 0x99B4D1;  // active caption
    case 5:
      return 0xFFFFFF;  // window
    case 8:
      return 0x000000;  // window text
    case 15:
      return 0xF0F0F0;  // button face
    case 18:
      return 0x000000;  // button text
    case 23:
      return 0x000000;  // info text
    case 24:
      return 0xFFFFE1;  // info background
    default:
      return 0x808080;
  }
}

// Names match exactly, case included; color stays untouched on false.
bool IdentToColor(const String& ident, TColor& color) {
  static const std::map<String, TColor> kNames = {
      {"clBlack", clBlack},     {"clMaroon", clMaroon},     {"clAqua", clAqua},
      {"clWhite", clWhite},     {"clCream", clCream},       {"clActiveCaption", clActiveCaption},
      {"clBtnFace", clBtnFace}, {"clBtnText", clBtnText},   {"clWindowText", clWindowText},
      {"clWindow", clWindow},   {"clInfoText", clInfoText}, {"clInfoBk", clInfoBk},
      {"clNone", clNone},
  };
  const auto it = kNames.find(ident);
  if (it == kNames.end()) return false;
  color = it->second;
  return true;
}

}  // namespace ui
