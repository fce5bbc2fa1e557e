// The player's files on Windows: a new file of this process beside the target, flushed with
// FlushFileBuffers, then MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH,
// which replaces the target in one step and returns once the rename is on the disk. Readers
// share delete access, so a reader never holds up another client's rename.
#include "ui/FileStore.h"

#include "platform/win32/OwnedHandle.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32.h"

namespace ui {

void (*gBeforeFileRename)() = nullptr;

namespace {

using win32::OwnedHandle;
using win32::Widen;

OwnedHandle OwnedFile(HANDLE file) {
  return OwnedHandle(file, INVALID_HANDLE_VALUE, CloseHandle);
}

bool MakeFolders(const std::wstring& folder) {
  if (folder.empty()) return true;
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const std::size_t slash = folder.find_last_of(L"\\/");
  if (slash != std::wstring::npos && slash > 2 && !MakeFolders(folder.substr(0, slash)))
    return false;
  return CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool Rename(const std::wstring& from, const std::wstring& to) {
  // A virus scanner or a reader of another kind may hold the target for a moment.
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return true;
    const DWORD error = GetLastError();
    if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) return false;
    Sleep(20);
  }
  return false;
}

}  // namespace

FileRead ReadFileAtMost(const String& path, std::size_t maxBytes) {
  FileRead result;
  const OwnedHandle file = OwnedFile(CreateFileW(
      Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    const DWORD error = GetLastError();
    result.status = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                        ? FileRead::Status::Missing
                        : FileRead::Status::Failed;
    return result;
  }
  char buffer[8192];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr))
      return {FileRead::Status::Failed, {}};
    if (n == 0) break;
    result.bytes.append(buffer, n);
    if (result.bytes.size() > maxBytes) return {FileRead::Status::TooBig, {}};
  }
  result.status = FileRead::Status::Read;
  return result;
}

bool ReplaceFileWhole(const String& path, const std::string& bytes) {
  const std::wstring target = Widen(path);
  const std::size_t slash = target.find_last_of(L"\\/");
  if (slash != std::wstring::npos && !MakeFolders(target.substr(0, slash))) return false;
  // A name of this writer's own: two clients writing at once never share a half-written file.
  const std::wstring temporary = target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(GetTickCount()) + L".tmp";
  bool written = false;
  {
    const OwnedHandle file = OwnedFile(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr,
                                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD done = 0;
    written = WriteFile(file.get(), bytes.data(), DWORD(bytes.size()), &done, nullptr) &&
              done == bytes.size() && FlushFileBuffers(file.get());
  }
  if (written && gBeforeFileRename) gBeforeFileRename();
  if (!written || !Rename(temporary, target)) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

bool MoveFileReplacing(const String& from, const String& to) {
  return Rename(Widen(from), Widen(to));
}

}  // namespace ui
