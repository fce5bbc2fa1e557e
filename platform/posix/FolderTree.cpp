/*
 * Deletes a folder tree and reports filesystem errors as a result with their message instead of
 * throwing.
 */
#include "platform/posix/FolderTree.h"

#include <filesystem>
#include <system_error>

namespace ui {

FolderRemoval RemovePosixFolderTree(const String& path) {
  const std::filesystem::path folder(std::u8string(path.begin(), path.end()));
  std::error_code error;
  // False means either absent or not checkable; only the error code tells them apart.
  if (!std::filesystem::exists(folder, error))
    return error ? FolderRemoval{FolderRemoval::Failed, error.message()}
                 : FolderRemoval{FolderRemoval::Absent, {}};
  std::filesystem::remove_all(folder, error);
  if (error) return {FolderRemoval::Failed, error.message()};
  return {FolderRemoval::Removed, {}};
}

}  // namespace ui
