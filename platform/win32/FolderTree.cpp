#include "platform/win32/FolderTree.h"

#include <string>

#include "platform/win32/HResultText.h"
#include "platform/win32/OwnedHandle.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32.h"

namespace ui::win32 {

namespace {

// The first failure's system error, 0 when everything went.
DWORD RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW entry;
  {
    const OwnedHandle find(FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &entry,
                                            FindExSearchNameMatch, nullptr, 0),
                           INVALID_HANDLE_VALUE, FindClose);
    if (!find) return GetLastError();
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(path.c_str(), entry.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
      const bool isFolder = entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
      // A junction or link is removed itself; what it points to is not ours.
      const bool isLink = entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
      if (isFolder && !isLink) {
        if (const DWORD error = RemoveTree(path)) return error;
      } else if (isFolder ? !RemoveDirectoryW(path.c_str()) : !DeleteFileW(path.c_str())) {
        return GetLastError();
      }
    } while (FindNextFileW(find.get(), &entry));
    if (GetLastError() != ERROR_NO_MORE_FILES) return GetLastError();
  }
  return RemoveDirectoryW(folder.c_str()) ? 0 : GetLastError();
}

}  // namespace

FolderRemoval RemoveFolderTree(const String& path) {
  const std::wstring folder = Widen(path);
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
      return {FolderRemoval::Absent, {}};
    return {FolderRemoval::Failed, HResultText(HRESULT_FROM_WIN32(error))};
  }
  if (const DWORD error = RemoveTree(folder))
    return {FolderRemoval::Failed, HResultText(HRESULT_FROM_WIN32(error))};
  return {FolderRemoval::Removed, {}};
}

}  // namespace ui::win32
