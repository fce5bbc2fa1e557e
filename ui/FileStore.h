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

// Why the system would not write a file or make a folder.
struct FileFault {
  enum class Kind { None, NoPermission, DiskFull, Other };
  Kind kind = Kind::None;
  int code = 0;  // the system's own error number (errno, GetLastError)
  explicit operator bool() const { return kind != Kind::None; }
};

// Makes folder and every missing folder above it; no fault when it is a folder afterwards.
FileFault MakeFolders(const String& folder);

struct NewFileWrite {
  enum class Status { Written, NameTaken, Failed };
  Status status = Status::Failed;
  FileFault fault;  // when Failed
};

// Writes bytes as a new file at path, whole or not at all: a file of its own beside path,
// flushed to the disk, then renamed to path in one step that never replaces a file there, even
// one another program makes meanwhile (NameTaken). The folder must exist. Unless Written,
// nothing is left behind.
NewFileWrite WriteNewFileWhole(const String& path, const std::string& bytes);

// name in folder, with the separator the folder's own path uses (a Windows folder has
// backslashes).
inline String JoinPath(const String& folder, const String& name) {
  return folder + (folder.find('\\') != String::npos ? "\\" : "/") + name;
}

// For tests only: called between the flush of the new file and its rename.
extern void (*gBeforeFileRename)();

}  // namespace ui
