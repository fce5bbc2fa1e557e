#include "controls/HitTest.h"

#include <cstdint>

#include "ui/Messages.h"

namespace controls {

std::optional<int> LauncherHitTest(int x, int y, const HitWindow& w) {
  // Wide arithmetic: far-off coordinates must not overflow the right and bottom edges.
  const std::int64_t R = std::int64_t(w.Left) + w.Width, B = std::int64_t(w.Top) + w.Height;
  if (x >= R - 2 && y >= B - 2) return ui::HTBOTTOMRIGHT;
  if (x >= R - 2) return ui::HTRIGHT;
  if (y >= B - 2) return ui::HTBOTTOM;
  if (w.Left <= x && x <= R && w.Top <= y && y <= B) return ui::HTCAPTION;
  return std::nullopt;
}

std::optional<int> GameWindowHitTest(int x, int y, const HitWindow& w, bool maximized) {
  const std::int64_t L = w.Left, T = w.Top;
  const std::int64_t R = L + w.Width, B = T + w.Height;
  if (x >= R - 2 && y >= B - 2) return ui::HTBOTTOMRIGHT;
  if (x <= L + 2 && y >= B - 2) return ui::HTBOTTOMLEFT;
  if (x <= L + 2 && y <= T + 2) return ui::HTTOPLEFT;
  if (x >= R - 2 && y <= T + 2) return ui::HTTOPRIGHT;
  if (x >= R - 2) return ui::HTRIGHT;
  if (y >= B - 2) return ui::HTBOTTOM;
  if (L <= x && x <= L + 2) return ui::HTLEFT;
  if (T < y && y <= T + 2) return ui::HTTOP;
  if (L <= x && x <= R && T <= y && y <= T + 30 && !maximized) return ui::HTCAPTION;
  return std::nullopt;
}

}  // namespace controls
