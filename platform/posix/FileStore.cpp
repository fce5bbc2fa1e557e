// The player's files on POSIX systems: a temporary file of this process beside the target,
// fsync'd, then rename(2), which replaces the target in one step.
#include "ui/FileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace ui {

void (*gBeforeFileRename)() = nullptr;

namespace {

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

bool MakeFolders(const String& folder) {
  if (folder.empty()) return true;
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const std::size_t slash = folder.find_last_of('/');
  if (slash != String::npos && slash > 0 && !MakeFolders(folder.substr(0, slash))) return false;
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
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
  if (slash != String::npos && !MakeFolders(path.substr(0, slash))) return false;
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

}  // namespace ui
