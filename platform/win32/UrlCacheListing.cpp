#include "platform/win32/UrlCacheListing.h"

#include <cstring>
#include <vector>

namespace ui::win32 {

namespace {
// The enumeration handle, closed however the listing ends.
class FindHandle {
 public:
  explicit FindHandle(CacheBufferCalls& calls) : calls_(calls) {}
  ~FindHandle() {
    if (find_) calls_.FindClose(find_);
  }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  CacheBufferCalls::Find& get() { return find_; }

 private:
  CacheBufferCalls& calls_;
  CacheBufferCalls::Find find_ = nullptr;
};
}  // namespace

UrlCacheListing ListUrlCache(CacheBufferCalls& calls) {
  UrlCacheListing listing;
  std::vector<std::uint8_t> buffer;
  std::uint32_t size = kFirstBufferSize;
  FindHandle find(calls);
  std::uint32_t status = kErrorInsufficientBuffer;
  int tries = 0;

  // Fetches the next entry (or the same one again, after a failure for want of room).
  const auto fetch = [&] {
    std::uint32_t n = size;
    const bool ok = find.get() ? calls.FindNext(find.get(), buffer.data(), n)
                               : (find.get() = calls.FindFirst(buffer.data(), n)) != nullptr;
    if (ok) {
      status = 0;
      tries = 0;
      return;
    }
    status = calls.LastError();
    if (status != kErrorInsufficientBuffer) return;
    // A size that is no bigger than the buffer it did not fit, or one that keeps growing,
    // would make this loop forever.
    if (n <= size || ++tries >= kMaxBufferTries) {
      listing.error = status;
      status = kErrorNoMoreItems;
      return;
    }
    size = n;
  };

  for (;;) {
    if (status == kErrorInsufficientBuffer) {
      buffer.assign(size, 0);
      std::memcpy(buffer.data(), &size, sizeof size);
      fetch();
    } else if (status == 0) {
      const CacheBufferEntry entry = calls.ReadEntry(buffer.data(), size);
      listing.entries.push_back({entry.sourceUrl, (entry.entryType & kCookieCacheEntry) != 0});
      fetch();
    } else {
      if (status != kErrorNoMoreItems) listing.error = status;
      break;
    }
  }
  return listing;
}

}  // namespace ui::win32
