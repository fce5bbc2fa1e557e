#pragma once
// The title bar's texture: copies of one tile laid side by side across the bar.
#include <vector>

namespace gameform {

struct TileRect {
  int Left;
  int Top;
  int Right;
  int Bottom;
  bool operator==(const TileRect&) const = default;
};

// The rectangles that cover a bar `total` pixels wide with a tile `step` pixels wide, each
// `height` high (the bar's, 30 as designed); the last one is cut at the bar's end. At most 401
// rectangles, so a tile of width 0 ends through that limit.
std::vector<TileRect> TitleTiles(float step, float total, int height = 30);

}  // namespace gameform
