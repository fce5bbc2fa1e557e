#pragma once
// Folders the system refuses to write to, for tests of what the client says then, also when
// the tests run as root: a folder whose permissions forbid writing holds for a thread that has
// given up root's override (WithoutRootOverride: the calling thread and the threads it starts
// meanwhile), a read-only or a full file system is a small tmpfs mounted in a mount namespace
// of the test process's own (SmallMount: not available without the privilege to make one).
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

namespace testing_support {

class WithoutRootOverride {
 public:
  WithoutRootOverride() {
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct less[2] = {saved_[0], saved_[1]};
    less[0].effective &=
        ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    dropped_ = ::syscall(SYS_capset, &header_, less) == 0;
  }
  ~WithoutRootOverride() {
    if (dropped_) ::syscall(SYS_capset, &header_, saved_);
  }
  WithoutRootOverride(const WithoutRootOverride&) = delete;
  WithoutRootOverride& operator=(const WithoutRootOverride&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool dropped_ = false;
};

class SmallMount {
 public:
  // A tmpfs at folder (which exists) with these mount options ("size=16k", "ro").
  SmallMount(const std::string& folder, const std::string& options) : folder_(folder) {
    static const bool ownNamespace =
        ::unshare(CLONE_NEWNS) == 0 &&
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    mounted_ =
        ownNamespace && ::mount("talvor-test", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallMount() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallMount(const SmallMount&) = delete;
  SmallMount& operator=(const SmallMount&) = delete;
  bool Mounted() const { return mounted_; }
  // What is written there from now on is refused: a read-only file system.
  bool MakeReadOnly() {
    return mounted_ &&
           ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  std::string folder_;
  bool mounted_ = false;
};

}  // namespace testing_support
