#pragma once
#include "ui/Types.h"

namespace ui {

constexpr TColor RGBColor(int r, int g, int b) {
  return TColor(r | (g << 8) | (b << 16));
}
constexpr TColor SystemColor(int index) {
  return TColor(0x80000000u | unsigned(index));
}

constexpr TColor clBlack = RGBColor(0, 0, 0);
constexpr TColor clMaroon = RGBColor(0x80, 0, 0);
constexpr TColor clAqua = RGBColor(0, 0xFF, 0xFF);
constexpr TColor clWhite = RGBColor(0xFF, 0xFF, 0xFF);
constexpr TColor clCream = RGBColor(0xFF, 0xFB, 0xF0);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);
constexpr TColor clNone = TColor(0x1FFFFFFF);

// System colours resolve to fixed classic values so that every backend draws alike.
Rgb ColorToRgb(TColor color);
// Looks up a colour by its identifier ("clAqua"); false when unknown.
bool IdentToColor(const String& ident, TColor& color);

}  // namespace ui
