#include "GameForm/TitleTiling.h"

namespace gameform {

std::vector<TileRect> TitleTiles(float step, float total, int height) {
  std::vector<TileRect> tiles;
  float x = 0;
  for (int count = 0; x < total && count <= 400; ++count) {
    const float remaining = total - x;
    const float width = remaining > step ? step : remaining;
    tiles.push_back({int(x), 0, int(x + width), height});
    x += width;
  }
  return tiles;
}

}  // namespace gameform
