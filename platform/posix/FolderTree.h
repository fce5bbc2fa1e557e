#pragma once
// Removing a folder with everything in it, for the backends on POSIX systems.
#include "ui/platform/Platform.h"

namespace ui {

FolderRemoval RemovePosixFolderTree(const String& path);

}  // namespace ui
