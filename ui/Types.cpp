/*
 * Intersects two rectangles; where they do not overlap the result has zero size.
 */
#include "ui/Types.h"

#include <algorithm>

namespace ui {

TRect TRect::Intersect(const TRect& o) const {
  TRect r{std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right),
          std::min(Bottom, o.Bottom)};
  // {0,0,10,10} and {20,5,30,15} give Right 10 left of Left 20; returning {20,5,20,5} keeps
  // Width() and Height() from going negative.
  if (r.IsEmpty()) return {r.Left, r.Top, r.Left, r.Top};
  return r;
}

}  // namespace ui
