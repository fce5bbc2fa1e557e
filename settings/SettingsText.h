#pragma once
// The player's settings file as text: what it says, and what to write back. Pure rules, no
// files: the reading and writing are in settings/PlayerSettings.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

// A longer file is no file of ours.
inline constexpr std::size_t kMaxFileBytes = 64 * 1024;

// The page zoom's steps, in percent; 100 is the page as the display shows it.
inline constexpr std::array<int, 13> kZoomSteps{50,  67,  75,  80,  90,  100, 110,
                                                125, 150, 175, 200, 250, 300};

// The game window's restored rectangle, screen pixels.
struct WindowPlace {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowPlace&) const = default;
};

struct Values {
  bool muted = false;
  int zoom = 100;
  // Where the player left the game window; nothing: where it opens on its own.
  std::optional<WindowPlace> window;
  bool maximized = false;
  bool operator==(const Values&) const = default;
};

struct Parsed {
  // Empty when the file could be read; otherwise why it is no settings file (it is set aside
  // and every value is its default).
  std::string bad;
  Values values;
  // The file's lines without their line ends, for writing it again with what it held that
  // this client does not know.
  std::vector<std::string> lines;
  // What was ignored, one short phrase each, for the log.
  std::vector<std::string> ignored;
};

Parsed ParseSettings(std::string_view bytes);

// The file to write: lines that are not ours stay as they were and where they were; ours
// carry values, once each, in place or appended.
std::string SerializeSettings(const Values& values, const std::vector<std::string>& lines);

// The next zoom step up or down from percent (which may lie between steps); the last step when
// there is none further.
int ZoomStep(int percent, int direction);

}  // namespace settings
