// The player's files on POSIX systems: a temporary file of this process beside the target,
// fsync'd, then rename(2), which replaces the target in one step; a new file (a picture) is
// renamed with renameat2's RENAME_NOREPLACE, or linked where the file system lacks it, so that
// it never replaces one.
#include "ui/FileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

namespace ui {

void (*gBeforeFileRename)() = nullptr;

namespace {

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

FileFault FaultOf(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return {FileFault::Kind::NoPermission, error};
    case ENOSPC:
    case EDQUOT:
      return {FileFault::Kind::DiskFull, error};
    default:
      return {FileFault::Kind::Other, error};
  }
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

// Renames from to to unless to exists: renameat2's no-replace rename, or where the file system
// has none, a second name for the file (link fails when to exists) with the first one dropped
// by the caller.
NewFileWrite RenameNoReplace(const String& from, const String& to) {
  const auto outcome = [](int error) {
    if (error == 0) return NewFileWrite{NewFileWrite::Status::Written, {}};
    if (error == EEXIST) return NewFileWrite{NewFileWrite::Status::NameTaken, {}};
    return NewFileWrite{NewFileWrite::Status::Failed, FaultOf(error)};
  };
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return outcome(0);
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return outcome(errno);
#endif
  return outcome(::link(from.c_str(), to.c_str()) == 0 ? 0 : errno);
}

}  // namespace

FileRead ReadFileAtMost(const String& path, std::size_t maxBytes) {
  FileRead result;
  Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) {
    result.status = errno == ENOENT ? FileRead::Status::Missing : FileRead::Status::Failed;
    return result;
  }
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {FileRead::Status::Failed, {}};
    if (n == 0) break;
    result.bytes.append(buffer, std::size_t(n));
    if (result.bytes.size() > maxBytes) return {FileRead::Status::TooBig, {}};
  }
  result.status = FileRead::Status::Read;
  return result;
}

bool ReplaceFileWhole(const String& path, const std::string& bytes) {
  const std::size_t slash = path.find_last_of('/');
  if (slash != String::npos && MakeFolders(path.substr(0, slash))) return false;
  // A name of this writer's own: two clients writing at once never share a half-written file.
  String temporary = path + ".XXXXXX";
  Fd file{::mkstemp(temporary.data())};
  if (file.fd < 0) return false;
  const bool written = WriteAll(file.fd, bytes) && ::fsync(file.fd) == 0;
  ::close(file.fd);
  file.fd = -1;
  if (written && gBeforeFileRename) gBeforeFileRename();
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder's entry.
  if (slash != String::npos) {
    Fd folder{::open(path.substr(0, slash).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder.fd >= 0) ::fsync(folder.fd);
  }
  return true;
}

bool MoveFileReplacing(const String& from, const String& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

FileFault MakeFolders(const String& folder) {
  if (folder.empty()) return {};
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? FileFault{} : FaultOf(ENOTDIR);
  const std::size_t slash = folder.find_last_of('/');
  if (slash != String::npos && slash > 0)
    if (const FileFault above = MakeFolders(folder.substr(0, slash))) return above;
  if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return {};
  return FaultOf(errno);
}

NewFileWrite WriteNewFileWhole(const String& path, const std::string& bytes) {
  const auto failed = [](int error) {
    return NewFileWrite{NewFileWrite::Status::Failed, FaultOf(error)};
  };
  // A name of this writer's own, made with the player's usual permissions (umask).
  static std::atomic<unsigned> serial{0};
  const String temporary =
      path + "." + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1)) + ".part";
  Fd file{::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)};
  if (file.fd < 0) return failed(errno);
  int error = 0;
  errno = 0;
  if (!WriteAll(file.fd, bytes) || ::fsync(file.fd) != 0) error = errno ? errno : EIO;
  if (::close(file.fd) != 0 && error == 0) error = errno;
  file.fd = -1;
  if (error == 0 && gBeforeFileRename) gBeforeFileRename();
  const NewFileWrite result = error != 0 ? failed(error) : RenameNoReplace(temporary, path);
  // After a rename the temporary name is gone already; after a link it is the second name.
  ::unlink(temporary.c_str());
  if (result.status != NewFileWrite::Status::Written) return result;
  const std::size_t slash = path.find_last_of('/');
  if (slash != String::npos) {
    Fd folder{::open(path.substr(0, slash).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder.fd >= 0) ::fsync(folder.fd);
  }
  return result;
}

}  // namespace ui
