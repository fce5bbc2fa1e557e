#pragma once
// Layouts are designed at 96 pixels per inch. A window on a display of another density lays
// them out at its own pixels per inch: every designed length times ppi / 96, truncated toward
// zero after scaling, so that 100 % stays exactly as designed.

namespace ui {

inline constexpr int kDesignPixelsPerInch = 96;

// A length designed at 96 pixels per inch, laid out at pixelsPerInch.
int ScaleDesigned(int designed, int pixelsPerInch);

// A length laid out at fromPpi, laid out again at toPpi (a window moved to a monitor of
// another density). A length that is a designed one scaled goes back to that designed length
// first, so that it ends exactly as if laid out at toPpi from the start; any other (one that
// the code or the user made) is scaled in proportion.
int RescaleLength(int length, int fromPpi, int toPpi);

}  // namespace ui
