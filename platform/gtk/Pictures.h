#pragma once
// Pictures for the screenshot key: the player's pictures folder, a picture as PNG bytes (by
// cairo, safe from any thread), the clipboard and the file manager.
#include <optional>
#include <string>

#include "ui/graphics/Pixels.h"

namespace ui::gtk {

// The XDG pictures folder; ~/Pictures when none is set up (or it is the home folder itself,
// which is how a desktop says it has none).
std::string PicturesFolderPath();
// Touches no GTK or GDK state: cairo on a surface of its own over the picture.
std::optional<std::string> PngOf(const Pixels& picture);
// The CLIPBOARD selection, as a picture GTK offers in every format it can write.
bool PutOnClipboard(const Pixels& picture);
// The desktop's default handler of folders; false when there is none or it would not start.
bool ShowFolder(const std::string& folder);

}  // namespace ui::gtk
