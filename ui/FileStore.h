#pragma once
// Files the client keeps for a player, read and written whole. Paths are UTF-8. Each backend's
// platform files provide these (platform/posix, platform/win32).
#include <cstddef>
#include <string>

#include "ui/Types.h"

namespace ui {

struct FileRead {
  enum class Status { Read, Missing, TooBig, Failed };
  Status status = Status::Missing;
  std::string bytes;
};

// The whole file when it holds at most maxBytes.
FileRead ReadFileAtMost(const String& path, std::size_t maxBytes);

// Writes bytes to a new file beside path, flushes it to the disk and renames it over path, so
// that whoever reads path, and whatever ends the process meanwhile, finds the old file or the
// new one, never a part. Makes the folder when missing. False when the file stays as it was.
bool ReplaceFileWhole(const String& path, const std::string& bytes);

// Renames from to to, replacing to.
bool MoveFileReplacing(const String& from, const String& to);

// For tests only: called between the flush of the new file and its rename.
extern void (*gBeforeFileRename)();

}  // namespace ui
