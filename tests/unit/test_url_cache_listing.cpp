#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

#include "platform/win32/UrlCacheListing.h"

using ui::UrlCacheListing;
using ui::win32::CacheBufferCalls;
using ui::win32::CacheBufferEntry;
using ui::win32::ListUrlCache;
using Urls = std::vector<std::string>;

namespace {
constexpr std::uint32_t kCookie = ui::win32::kCookieCacheEntry;

std::uint32_t GetWord(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// WinINet's enumeration with the faults the real one shows: entries that need a bigger buffer,
// sizes misreported, entries that vanish between two calls, errors in the middle of an
// enumeration. It counts open handles so tests see every one closed.
class FakeWinInetCache final : public CacheBufferCalls {
 public:
  void Add(const std::string& url, std::uint32_t type = 0, std::uint32_t size = 0) {
    entries_.push_back({url, type, std::max<std::uint32_t>(size, 64), true});
  }

  // ---- faults ----
  // Sizes reported, one per failed fetch of that URL, before its true size is.
  std::map<std::string, std::vector<std::uint32_t>> MisreportedSizes;
  // Gone from the cache right after a fetch of it failed for want of buffer.
  std::set<std::string> VanishOnRetry;
  // Fetching the entry at this position fails with this status.
  std::optional<std::pair<std::size_t, std::uint32_t>> FailAt;

  // ---- observed ----
  int OpenHandles() const { return int(handles_.size()); }
  int HandlesOpened() const { return opened_; }
  std::vector<std::uint32_t> BufferSizesSeen;

  Find FindFirst(std::uint8_t* buffer, std::uint32_t& size) override {
    std::size_t cursor = 0;
    if (!Fetch(cursor, buffer, size)) return nullptr;
    const int id = nextHandle_++;
    handles_[id] = cursor;
    ++opened_;
    return reinterpret_cast<Find>(std::intptr_t(id));
  }
  bool FindNext(Find find, std::uint8_t* buffer, std::uint32_t& size) override {
    const auto it = handles_.find(int(reinterpret_cast<std::intptr_t>(find)));
    if (it == handles_.end()) throw std::logic_error("FindNext on a closed cache handle");
    return Fetch(it->second, buffer, size);
  }
  void FindClose(Find find) override {
    if (!handles_.erase(int(reinterpret_cast<std::intptr_t>(find))))
      throw std::logic_error("FindClose on a closed cache handle");
  }
  std::uint32_t LastError() override { return lastError_; }
  CacheBufferEntry ReadEntry(const std::uint8_t* buffer, std::uint32_t size) override {
    if (size < 8 || GetWord(buffer + 4) >= entries_.size())
      throw std::logic_error("A cache entry runs past its buffer");
    const Entry& e = entries_[GetWord(buffer + 4)];
    return {e.url, e.type};
  }

 private:
  struct Entry {
    std::string url;
    std::uint32_t type;
    std::uint32_t size;  // bytes the entry needs in a buffer
    bool present;
  };

  bool Fetch(std::size_t& cursor, std::uint8_t* buffer, std::uint32_t& size) {
    // The caller states the size twice, as the real cache wants: in the argument and the buffer.
    if (size < 4 || GetWord(buffer) != size)
      throw std::logic_error("Cache buffer without its size");
    BufferSizesSeen.push_back(size);
    while (cursor < entries_.size() && !entries_[cursor].present) ++cursor;
    if (FailAt && FailAt->first == cursor) {
      lastError_ = FailAt->second;
      return false;
    }
    if (cursor >= entries_.size()) {
      lastError_ = ui::win32::kErrorNoMoreItems;
      return false;
    }
    Entry& e = entries_[cursor];
    auto& misreported = MisreportedSizes[e.url];
    if (!misreported.empty() || size < e.size) {
      std::uint32_t reported = e.size;
      if (!misreported.empty()) {
        reported = misreported.front();
        misreported.erase(misreported.begin());
      }
      if (VanishOnRetry.count(e.url)) e.present = false;
      size = reported;
      lastError_ = ui::win32::kErrorInsufficientBuffer;
      return false;
    }
    const auto index = std::uint32_t(cursor);
    std::memcpy(buffer + 4, &index, 4);
    ++cursor;
    lastError_ = 0;
    return true;
  }

  std::vector<Entry> entries_;
  std::map<int, std::size_t> handles_;  // id -> position of the next entry
  int nextHandle_ = 1;
  int opened_ = 0;
  std::uint32_t lastError_ = 0;
};

Urls UrlsOf(const UrlCacheListing& listing) {
  Urls urls;
  for (const ui::UrlCacheEntry& e : listing.entries) urls.push_back(e.sourceUrl);
  return urls;
}
}  // namespace

TEST(UrlCacheListing, ListsEveryEntryAndTellsCookiesByType) {
  FakeWinInetCache cache;
  cache.Add("http://a.example/1.js");
  cache.Add("Cookie:user@a.example/", kCookie);
  cache.Add("http://b.example/2.png", 0x1);
  cache.Add("Cookie:user@b.example/", kCookie | 0x1);
  const UrlCacheListing listing = ListUrlCache(cache);
  EXPECT_EQ(UrlsOf(listing), (Urls{"http://a.example/1.js", "Cookie:user@a.example/",
                                   "http://b.example/2.png", "Cookie:user@b.example/"}));
  std::vector<bool> cookies;
  for (const ui::UrlCacheEntry& e : listing.entries) cookies.push_back(e.cookie);
  EXPECT_EQ(cookies, (std::vector<bool>{false, true, false, true}));
  EXPECT_FALSE(listing.error);
  EXPECT_EQ(cache.HandlesOpened(), 1);
  EXPECT_EQ(cache.OpenHandles(), 0);
  // The first call already has a buffer of 4096 bytes.
  EXPECT_EQ(cache.BufferSizesSeen.front(), 4096u);
}

TEST(UrlCacheListing, EmptyCacheOpensNothing) {
  FakeWinInetCache cache;
  const UrlCacheListing listing = ListUrlCache(cache);
  EXPECT_TRUE(listing.entries.empty());
  EXPECT_FALSE(listing.error);
  EXPECT_EQ(cache.HandlesOpened(), 0);
  EXPECT_EQ(cache.OpenHandles(), 0);
}

TEST(UrlCacheListing, BuffersGrowToReportedSizes) {
  struct Case {
    const char* name;
    std::uint32_t firstSize;  // the big entry's true size (it is the first entry or the second)
    bool bigFirst;
    std::vector<std::uint32_t> misreported;
    std::vector<std::uint32_t> buffers;  // sizes of the fetches of the big entry
  };
  const Case cases[] = {
      {"first entry over 4096, once", 9000, true, {}, {4096, 9000}},
      {"later entry over 4096, once", 9000, false, {}, {4096, 9000}},
      {"twice: the first report too small", 9000, true, {5000}, {4096, 5000, 9000}},
      {"twice on a later entry", 6000, false, {5000}, {4096, 5000, 6000}},
  };
  for (const Case& c : cases) {
    FakeWinInetCache cache;
    Urls all;
    if (!c.bigFirst) all.push_back("http://small.example/");
    all.insert(all.end(),
               {"http://big.example/", "Cookie:u@big.example/", "http://after.example/"});
    if (!c.bigFirst) cache.Add("http://small.example/");
    cache.Add("http://big.example/", 0, c.firstSize);
    cache.Add("Cookie:u@big.example/", kCookie, c.firstSize);
    cache.Add("http://after.example/");
    cache.MisreportedSizes["http://big.example/"] = c.misreported;
    const UrlCacheListing listing = ListUrlCache(cache);
    EXPECT_FALSE(listing.error) << c.name;
    EXPECT_EQ(UrlsOf(listing), all) << c.name;
    // Every buffer had a size that the cache reported (or the first one).
    const auto& seen = cache.BufferSizesSeen;
    const std::size_t from = c.bigFirst ? 0 : 1;
    ASSERT_GE(seen.size(), from + c.buffers.size()) << c.name;
    for (std::size_t i = 0; i < c.buffers.size(); ++i)
      EXPECT_EQ(seen[from + i], c.buffers[i]) << c.name << " fetch " << i;
    EXPECT_EQ(cache.OpenHandles(), 0) << c.name;
  }
}

TEST(UrlCacheListing, FaultsEndTheLoopAndAreReported) {
  struct Case {
    const char* name;
    void (*setUp)(FakeWinInetCache&);
    Urls listed;
    std::optional<std::uint32_t> error;
  };
  const Case cases[] = {
      {"a reported size no bigger than the buffer",
       [](FakeWinInetCache& c) { c.MisreportedSizes["http://2.example/"] = {100}; },
       {"http://1.example/"},
       ui::win32::kErrorInsufficientBuffer},
      {"a size that never suffices",
       [](FakeWinInetCache& c) {
         c.MisreportedSizes["http://2.example/"] = {5000, 6000, 7000, 8000, 9000, 10000};
       },
       {"http://1.example/"},
       ui::win32::kErrorInsufficientBuffer},
      {"an entry that vanishes between the calls",
       [](FakeWinInetCache& c) {
         c.MisreportedSizes["http://2.example/"] = {8000};
         c.VanishOnRetry.insert("http://2.example/");
       },
       {"http://1.example/", "http://3.example/"},
       std::nullopt},
      {"an error in the middle",
       [](FakeWinInetCache& c) {
         c.FailAt = {{2, 1117}};
       },
       {"http://1.example/", "http://2.example/"},
       1117u},
      {"an error at the start",
       [](FakeWinInetCache& c) {
         c.FailAt = {{0, 1117}};
       },
       {},
       1117u},
  };
  for (const Case& c : cases) {
    FakeWinInetCache cache;
    for (const char* url : {"http://1.example/", "http://2.example/", "http://3.example/"})
      cache.Add(url);
    c.setUp(cache);
    const UrlCacheListing listing = ListUrlCache(cache);
    EXPECT_EQ(UrlsOf(listing), c.listed) << c.name;
    EXPECT_EQ(listing.error, c.error) << c.name;
    EXPECT_EQ(cache.OpenHandles(), 0) << c.name;
  }
}
