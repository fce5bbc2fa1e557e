#pragma once
// The current user's shell folders.
#include <optional>

#include "ui/Types.h"

namespace ui::win32 {

// The roaming application data folder (%APPDATA%), or nothing when the shell does not know it.
std::optional<String> RoamingAppDataFolder();
// The user's Pictures folder as the shell names it (it may have been moved), or nothing.
std::optional<String> PicturesFolder();

}  // namespace ui::win32
