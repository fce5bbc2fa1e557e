#pragma once
// Portable basic types of the form library. No OS headers here.
#include <cstdint>
#include <string>

namespace ui {

// Text is UTF-8 throughout the library; backends convert at their edge.
using String = std::string;

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TSize {
  int cx = 0;
  int cy = 0;
  bool operator==(const TSize&) const = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  TRect Offset(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
  TRect Intersect(const TRect& o) const;
  bool operator==(const TRect&) const = default;
};

inline TRect Bounds(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

// A moment on the player's clock, in the local time zone: the year in full, month 1-12.
struct LocalTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  bool operator==(const LocalTime&) const = default;
};

// Mouse pointer shapes, with the Win32 library's values.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crHourGlass = -11;

// Colours keep the Win32 layout 0x00BBGGRR; the high bit marks a system colour index.
using TColor = std::int32_t;
// Resolved colour for backends: 0x00RRGGBB.
using Rgb = std::uint32_t;

}  // namespace ui
