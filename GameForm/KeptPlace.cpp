// The game window opens where the player left it: its restored rectangle and whether it was
// maximised, kept in the player's settings when a move or resize ends and when it closes.
#include "GameForm/GameForm.h"
#include "GameForm/Placement.h"
#include "settings/PlayerSettings.h"
#include "ui/System.h"

void TForm2::SetVisible(bool visible) {
  const bool first = visible && !FPlacedOnce;
  FPlacedOnce = FPlacedOnce || visible;
  const std::optional<MonitorArea> there = first ? KeptMonitor() : std::nullopt;
  if (there) {
    // Shown there at once, not centred first.
    SetPosition(TPosition::poDesigned);
    const settings::WindowPlace& w = *settings::Player().Get().window;
    SetBounds(w.left, w.top, w.width, w.height);
  }
  TForm::SetVisible(visible);
  if (there) OpenWhereLeft(*there);
}

std::optional<MonitorArea> TForm2::KeptMonitor() const {
  const settings::Values& kept = settings::Player().Get();
  if (!kept.window) return std::nullopt;
  const settings::WindowPlace& w = *kept.window;
  const std::vector<MonitorArea> monitors = Monitors();
  std::vector<gameform::WorkRect> areas;
  for (const MonitorArea& m : monitors)
    areas.push_back({m.work.Left, m.work.Top, m.work.Width(), m.work.Height()});
  // The title bar: the frame's top edge and the bar itself.
  const auto on =
      gameform::MonitorForTitleBar({w.left, w.top, w.width, w.height}, Scaled(32), areas);
  if (!on) return std::nullopt;
  return monitors[*on];
}

void TForm2::OpenWhereLeft(const MonitorArea& monitor) {
  const settings::Values& kept = settings::Player().Get();
  const settings::WindowPlace& w = *kept.window;
  // Maximise and restore act on the monitor it is on.
  FWorkLeft = monitor.work.Left;
  FWorkTop = monitor.work.Top;
  FWorkWidth = monitor.work.Width();
  FWorkHeight = monitor.work.Height();
  const TRect bounds{w.left, w.top, w.left + w.width, w.top + w.height};
  // Laid out at that monitor's density, at the kept size (the first show may have rescaled it).
  if (monitor.pixelsPerInch != PixelsPerInch())
    ChangeDensity(monitor.pixelsPerInch, bounds);
  else if (BoundsRect() != bounds)
    SetBounds(w.left, w.top, w.width, w.height);
  FRestoredPlace = w;
  if (kept.maximized) ApplyWindowMode(1);
}

TForm2::Place TForm2::CurrentPlace() const {
  const TRect b = BoundsRect();
  if (FMaximized) return {FRestoredPlace, true};
  return {{b.Left, b.Top, b.Width(), b.Height()}, false};
}

void TForm2::StartKeepingPlace() {
  FOpenedAt = CurrentPlace();
  FRestoredPlace = FOpenedAt.restored;
  FKeepingPlace = true;
}

void TForm2::KeepPlace() {
  if (!FKeepingPlace || !Visible() || WindowState() == TWindowState::wsMinimized) return;
  const Place now = CurrentPlace();
  FRestoredPlace = now.restored;
  settings::Values values = settings::Player().Get();
  if (!values.window && now == FOpenedAt) return;
  values.window = now.restored;
  values.maximized = now.maximized;
  settings::Player().Set(values);
}

void TForm2::ForgetPlace() {
  settings::Values values = settings::Player().Get();
  values.window.reset();
  values.maximized = false;
  settings::Player().Set(values);
  FOpenedAt = CurrentPlace();
  FRestoredPlace = FOpenedAt.restored;
}
