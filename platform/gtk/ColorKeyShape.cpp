// Xvfb (and X without a compositor) cannot key a colour out of a window, so the keyed pixels
// are cut away with the X shape extension instead. The region is built from runs of visible
// pixels; rows with the same runs as the row above extend those rectangles downwards, which
// keeps the rectangle count near the number of distinct outline rows.
#include "platform/gtk/ColorKeyShape.h"

namespace ui::gtk {

namespace {

struct Run {
  int left, right;
  bool operator==(const Run&) const = default;
};

}  // namespace

CairoRegionPtr ShapeFromPixels(const Pixels& surface, Rgb key, const std::vector<TRect>& extra) {
  std::vector<cairo_rectangle_int_t> rects;
  std::vector<Run> prev, cur;
  int prevTop = 0;
  auto flush = [&](int bottom) {
    for (const Run& r : prev)
      rects.push_back({r.left, prevTop, r.right - r.left, bottom - prevTop});
  };
  for (int y = 0; y < surface.height; ++y) {
    cur.clear();
    for (int x = 0; x < surface.width;) {
      if ((surface.At(x, y) & 0xFFFFFFu) == (key & 0xFFFFFFu)) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < surface.width && (surface.At(x, y) & 0xFFFFFFu) != (key & 0xFFFFFFu)) ++x;
      cur.push_back({start, x});
    }
    if (cur != prev) {
      flush(y);
      prev.swap(cur);
      prevTop = y;
    }
  }
  flush(surface.height);
  for (const TRect& r : extra)
    if (!r.IsEmpty()) rects.push_back({r.Left, r.Top, r.Width(), r.Height()});
  return CairoRegionPtr(cairo_region_create_rectangles(rects.data(), int(rects.size())));
}

}  // namespace ui::gtk
