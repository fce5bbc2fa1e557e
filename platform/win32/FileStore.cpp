// The player's files on Windows: a new file of this process beside the target, flushed with
// FlushFileBuffers, then MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH,
// which replaces the target in one step and returns once the rename is on the disk; a new file
// (a picture) is moved without MOVEFILE_REPLACE_EXISTING, so that it never replaces one. Readers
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

FileFault FaultOf(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD:
      return {FileFault::Kind::NoPermission, int(error)};
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return {FileFault::Kind::DiskFull, int(error)};
    default:
      return {FileFault::Kind::Other, int(error)};
  }
}

FileFault MakeFolderTree(const std::wstring& folder) {
  if (folder.empty()) return {};
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES)
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileFault{} : FaultOf(ERROR_DIRECTORY);
  const std::size_t slash = folder.find_last_of(L"\\/");
  if (slash != std::wstring::npos && slash > 2)
    if (const FileFault above = MakeFolderTree(folder.substr(0, slash))) return above;
  if (CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
    return {};
  return FaultOf(GetLastError());
}

// A name of this writer's own beside target: two clients writing at once never share a
// half-written file.
std::wstring TemporaryBeside(const std::wstring& target) {
  static LONG serial = 0;
  return target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(InterlockedIncrement(&serial)) + L".tmp";
}

// Writes bytes to a new file and flushes it; the system's error when it could not, and then
// nothing of it is left.
DWORD WriteFlushed(const std::wstring& file, const std::string& bytes) {
  DWORD error = ERROR_SUCCESS;
  {
    const OwnedHandle handle = OwnedFile(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr,
                                                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle) return GetLastError();
    DWORD done = 0;
    if (!WriteFile(handle.get(), bytes.data(), DWORD(bytes.size()), &done, nullptr))
      error = GetLastError();
    else if (done != bytes.size())
      error = ERROR_DISK_FULL;
    else if (!FlushFileBuffers(handle.get()))
      error = GetLastError();
  }
  if (error != ERROR_SUCCESS) DeleteFileW(file.c_str());
  return error;
}

// ERROR_SUCCESS or the system's error of the last attempt.
DWORD Move(const std::wstring& from, const std::wstring& to, DWORD flags) {
  DWORD error = ERROR_SUCCESS;
  // A virus scanner or a reader of another kind may hold the file for a moment.
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (MoveFileExW(from.c_str(), to.c_str(), flags | MOVEFILE_WRITE_THROUGH)) return ERROR_SUCCESS;
    error = GetLastError();
    if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) return error;
    Sleep(20);
  }
  return error;
}

bool Rename(const std::wstring& from, const std::wstring& to) {
  return Move(from, to, MOVEFILE_REPLACE_EXISTING) == ERROR_SUCCESS;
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
  if (slash != std::wstring::npos && MakeFolderTree(target.substr(0, slash))) return false;
  const std::wstring temporary = TemporaryBeside(target);
  if (WriteFlushed(temporary, bytes) != ERROR_SUCCESS) return false;
  if (gBeforeFileRename) gBeforeFileRename();
  if (!Rename(temporary, target)) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

bool MoveFileReplacing(const String& from, const String& to) {
  return Rename(Widen(from), Widen(to));
}

FileFault MakeFolders(const String& folder) {
  return MakeFolderTree(Widen(folder));
}

NewFileWrite WriteNewFileWhole(const String& path, const std::string& bytes) {
  const std::wstring target = Widen(path);
  const std::wstring temporary = TemporaryBeside(target);
  if (const DWORD error = WriteFlushed(temporary, bytes); error != ERROR_SUCCESS)
    return {NewFileWrite::Status::Failed, FaultOf(error)};
  if (gBeforeFileRename) gBeforeFileRename();
  // Without MOVEFILE_REPLACE_EXISTING the move fails when target exists, whoever made it.
  const DWORD error = Move(temporary, target, 0);
  if (error == ERROR_SUCCESS) return {NewFileWrite::Status::Written, {}};
  DeleteFileW(temporary.c_str());
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
    return {NewFileWrite::Status::NameTaken, {}};
  return {NewFileWrite::Status::Failed, FaultOf(error)};
}

}  // namespace ui
