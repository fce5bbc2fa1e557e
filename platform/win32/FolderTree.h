#pragma once
// Removing a folder with everything in it.
#include "ui/platform/Platform.h"

namespace ui::win32 {

FolderRemoval RemoveFolderTree(const String& path);

}  // namespace ui::win32
