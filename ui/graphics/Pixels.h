#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ui {

// A picture in memory: straight (not premultiplied) alpha, rows top-down.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;  // 0xAARRGGBB, width * height
  std::uint32_t At(int x, int y) const { return argb[std::size_t(y) * width + x]; }
  bool Empty() const { return width <= 0 || height <= 0; }
};

}  // namespace ui
