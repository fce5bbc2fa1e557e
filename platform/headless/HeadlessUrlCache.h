#pragma once
// A URL cache in memory with the faults a real one shows: entries that need a bigger buffer,
// sizes misreported, entries that vanish between two calls, deletions that fail, errors in the
// middle of an enumeration. It counts open enumeration handles so tests see every one closed.
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "ui/platform/UrlCache.h"

namespace headless {

struct CacheEntrySpec {
  std::string url;
  std::uint32_t type = 0;
  // Bytes the entry needs in a buffer; at least what its URL needs.
  std::uint32_t size = 0;
};

class HeadlessUrlCache : public ui::UrlCacheApi {
 public:
  void Add(const std::string& url, std::uint32_t type = 0, std::uint32_t size = 0);
  // URLs still in the cache, in order.
  std::vector<std::string> Urls() const;

  // ---- faults ----
  // Sizes reported, one per failed fetch of that URL, before its true size is.
  std::map<std::string, std::vector<std::uint32_t>> MisreportedSizes;
  // Gone from the cache right after a fetch of it failed for want of buffer.
  std::set<std::string> VanishOnRetry;
  // Their deletion fails with CacheAccessDenied.
  std::set<std::string> UndeletableUrls;
  // Fetching the entry at this position fails with this status.
  std::optional<std::pair<std::size_t, std::uint32_t>> FailAt;

  // ---- observed ----
  int OpenHandles() const { return int(handles_.size()); }
  int HandlesOpened() const { return opened_; }
  std::vector<std::string> DeleteAttempts;
  std::vector<std::uint32_t> BufferSizesSeen;

  // UrlCacheApi
  ui::CacheFind FindFirst(std::uint8_t* buffer, std::uint32_t& size) override;
  bool FindNext(ui::CacheFind find, std::uint8_t* buffer, std::uint32_t& size) override;
  void FindClose(ui::CacheFind find) override;
  bool DeleteEntry(const std::string& sourceUrl) override;
  std::uint32_t LastError() override { return lastError_; }
  ui::UrlCacheEntry ReadEntry(const std::uint8_t* buffer, std::uint32_t size) override;

 private:
  struct Entry {
    CacheEntrySpec seed;
    bool present = true;
  };
  bool Fetch(std::size_t& cursor, std::uint8_t* buffer, std::uint32_t& size);
  std::vector<Entry> entries_;
  std::map<int, std::size_t> handles_;  // id -> position of the next entry
  int nextHandle_ = 1;
  int opened_ = 0;
  std::uint32_t lastError_ = ui::CacheSuccess;
};

}  // namespace headless
