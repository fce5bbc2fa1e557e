#pragma once
// A system handle one scope owns: closed when the scope ends, unless it holds the value the
// opening call gives back on failure (none).
#include "platform/win32/Win32.h"

namespace ui::win32 {

class OwnedHandle {
 public:
  using Closer = BOOL(WINAPI*)(HANDLE);
  OwnedHandle(HANDLE handle, HANDLE none, Closer close)
      : handle_(handle), none_(none), close_(close) {}
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() {
    if (handle_ != none_) close_(handle_);
  }
  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != none_; }

 private:
  HANDLE handle_;
  HANDLE none_;
  Closer close_;
};

}  // namespace ui::win32
