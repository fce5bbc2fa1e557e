#include "ui/DesignScale.h"

#include <cstdint>
#include <initializer_list>

namespace ui {

int ScaleDesigned(int designed, int pixelsPerInch) {
  // Wide arithmetic: far-off positions (a page parked off the window) must not overflow.
  return int(std::int64_t(designed) * pixelsPerInch / kDesignPixelsPerInch);
}

int RescaleLength(int length, int fromPpi, int toPpi) {
  if (fromPpi == toPpi || fromPpi <= 0) return length;
  const std::int64_t guess = std::int64_t(length) * kDesignPixelsPerInch / fromPpi;
  for (const std::int64_t designed : {guess, guess + 1, guess - 1})
    if (ScaleDesigned(int(designed), fromPpi) == length) return ScaleDesigned(int(designed), toPpi);
  return int(std::int64_t(length) * toPpi / fromPpi);
}

}  // namespace ui
