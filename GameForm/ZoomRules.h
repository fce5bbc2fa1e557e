#pragma once
// The page zoom's keys, apart from the window they act on.
#include <cstdint>
#include <optional>

namespace gameform {

enum class ZoomAction { In, Out, Reset };

// Ctrl+= and Ctrl++ zoom in, Ctrl+- out (main keys and keypad), Ctrl+0 goes back to 100 %;
// with Alt, or without Ctrl, a key is the page's.
std::optional<ZoomAction> ZoomKeyAction(std::uintptr_t key, bool ctrl, bool alt);

}  // namespace gameform
