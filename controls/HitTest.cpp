#include "controls/HitTest.h"

#include <cstdint>

#include "ui/DesignScale.h"
#include "ui/Messages.h"

namespace controls {

std::optional<int> LauncherHitTest(int x, int y, const HitWindow& w, int pixelsPerInch) {
  const int edge = ui::ScaleDesigned(2, pixelsPerInch);
  // Wide arithmetic: far-off coordinates must not overflow the right and bottom edges.
  const std::int64_t R = std::int64_t(w.Left) + w.Width, B = std::int64_t(w.Top) + w.Height;
  if (x >= R - edge && y >= B - edge) return ui::HTBOTTOMRIGHT;
  if (x >= R - edge) return ui::HTRIGHT;
  if (y >= B - edge) return ui::HTBOTTOM;
  if (w.Left <= x && x <= R && w.Top <= y && y <= B) return ui::HTCAPTION;
  return std::nullopt;
}

std::optional<int> GameWindowHitTest(int x, int y, const HitWindow& w, bool maximized,
                                     int pixelsPerInch) {
  const int e = ui::ScaleDesigned(2, pixelsPerInch);
  const int caption = ui::ScaleDesigned(30, pixelsPerInch);
  const std::int64_t L = w.Left, T = w.Top;
  const std::int64_t R = L + w.Width, B = T + w.Height;
  if (x >= R - e && y >= B - e) return ui::HTBOTTOMRIGHT;
  if (x <= L + e && y >= B - e) return ui::HTBOTTOMLEFT;
  if (x <= L + e && y <= T + e) return ui::HTTOPLEFT;
  if (x >= R - e && y <= T + e) return ui::HTTOPRIGHT;
  if (x >= R - e) return ui::HTRIGHT;
  if (y >= B - e) return ui::HTBOTTOM;
  if (L <= x && x <= L + e) return ui::HTLEFT;
  if (T < y && y <= T + e) return ui::HTTOP;
  if (L <= x && x <= R && T <= y && y <= T + caption && !maximized) return ui::HTCAPTION;
  return std::nullopt;
}

}  // namespace controls
