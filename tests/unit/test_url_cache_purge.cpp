#include <gtest/gtest.h>

#include <algorithm>

#include "CleanCache/CleanCacheRules.h"
#include "CleanCache/UrlCachePurge.h"
#include "platform/headless/HeadlessUrlCache.h"

using cleancache::PurgeReport;
using cleancache::PurgeUrlCache;
using headless::HeadlessUrlCache;
using Urls = std::vector<std::string>;

namespace {
constexpr std::uint32_t kCookie = ui::kCookieCacheEntry;

// What every purge must hold whatever the cache did: it ended, closed what it opened and asked
// no cookie to be deleted.
void ExpectClean(const HeadlessUrlCache& cache, const Urls& cookies) {
  EXPECT_EQ(cache.OpenHandles(), 0);
  for (const std::string& cookie : cookies)
    EXPECT_EQ(std::count(cache.DeleteAttempts.begin(), cache.DeleteAttempts.end(), cookie), 0)
        << cookie;
}
}  // namespace

TEST(UrlCachePurge, DeletesAllButCookies) {
  HeadlessUrlCache cache;
  cache.Add("http://a.example/1.js");
  cache.Add("Cookie:user@a.example/", kCookie);
  cache.Add("http://b.example/2.png", 0x1);
  cache.Add("Cookie:user@b.example/", kCookie | 0x1);
  const PurgeReport r = PurgeUrlCache(cache);
  EXPECT_EQ(cache.Urls(), (Urls{"Cookie:user@a.example/", "Cookie:user@b.example/"}));
  EXPECT_EQ(r.deleted, 2);
  EXPECT_EQ(r.cookiesKept, 2);
  EXPECT_TRUE(r.Succeeded());
  EXPECT_EQ(cleancache::PurgeMessage(r), "浏览器缓存清理成功！");
  EXPECT_EQ(cache.HandlesOpened(), 1);
  // The first call already has a buffer of 4096 bytes.
  EXPECT_EQ(cache.BufferSizesSeen.front(), 4096u);
  ExpectClean(cache, {"Cookie:user@a.example/", "Cookie:user@b.example/"});
}

TEST(UrlCachePurge, EmptyCacheOpensNothing) {
  HeadlessUrlCache cache;
  const PurgeReport r = PurgeUrlCache(cache);
  EXPECT_TRUE(r.Succeeded());
  EXPECT_EQ(r.deleted, 0);
  EXPECT_EQ(cache.HandlesOpened(), 0);
  EXPECT_TRUE(cache.DeleteAttempts.empty());
  ExpectClean(cache, {});
}

TEST(UrlCachePurge, BuffersGrowToReportedSizes) {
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
    HeadlessUrlCache cache;
    if (!c.bigFirst) cache.Add("http://small.example/");
    cache.Add("http://big.example/", 0, c.firstSize);
    cache.Add("Cookie:u@big.example/", kCookie, c.firstSize);
    cache.Add("http://after.example/");
    cache.MisreportedSizes["http://big.example/"] = c.misreported;
    const PurgeReport r = PurgeUrlCache(cache);
    EXPECT_TRUE(r.Succeeded()) << c.name;
    EXPECT_EQ(cache.Urls(), Urls{"Cookie:u@big.example/"}) << c.name;
    EXPECT_EQ(r.deleted, c.bigFirst ? 2 : 3) << c.name;
    // Every buffer had a size that the cache reported (or the first one).
    const auto& seen = cache.BufferSizesSeen;
    const std::size_t from = c.bigFirst ? 0 : 1;
    ASSERT_GE(seen.size(), from + c.buffers.size()) << c.name;
    for (std::size_t i = 0; i < c.buffers.size(); ++i)
      EXPECT_EQ(seen[from + i], c.buffers[i]) << c.name << " fetch " << i;
    ExpectClean(cache, {"Cookie:u@big.example/"});
  }
}

TEST(UrlCachePurge, FaultsEndTheLoopAndAreReported) {
  struct Case {
    const char* name;
    void (*setUp)(HeadlessUrlCache&);
    Urls left;
    int deleted, failed, gone;
    std::optional<std::uint32_t> error;
  };
  const Case cases[] = {
      {"a reported size no bigger than the buffer",
       [](HeadlessUrlCache& c) { c.MisreportedSizes["http://2.example/"] = {100}; },
       {"http://2.example/", "http://3.example/"},
       1,
       0,
       0,
       ui::CacheInsufficientBuffer},
      {"a size that never suffices",
       [](HeadlessUrlCache& c) {
         c.MisreportedSizes["http://2.example/"] = {5000, 6000, 7000, 8000, 9000, 10000};
       },
       {"http://2.example/", "http://3.example/"},
       1,
       0,
       0,
       ui::CacheInsufficientBuffer},
      {"an entry that vanishes between the calls",
       [](HeadlessUrlCache& c) {
         c.MisreportedSizes["http://2.example/"] = {8000};
         c.VanishOnRetry.insert("http://2.example/");
       },
       {},
       2,
       0,
       0,
       std::nullopt},
      {"a deletion that fails",
       [](HeadlessUrlCache& c) { c.UndeletableUrls.insert("http://2.example/"); },
       {"http://2.example/"},
       2,
       1,
       0,
       std::nullopt},
      {"an error in the middle",
       [](HeadlessUrlCache& c) {
         c.FailAt = {{2, 1117}};
       },
       {"http://3.example/"},
       2,
       0,
       0,
       1117u},
      {"an error at the start",
       [](HeadlessUrlCache& c) {
         c.FailAt = {{0, 1117}};
       },
       {"http://1.example/", "http://2.example/", "http://3.example/"},
       0,
       0,
       0,
       1117u},
  };
  for (const Case& c : cases) {
    HeadlessUrlCache cache;
    for (const char* url : {"http://1.example/", "http://2.example/", "http://3.example/"})
      cache.Add(url);
    c.setUp(cache);
    const PurgeReport r = PurgeUrlCache(cache);
    EXPECT_EQ(cache.Urls(), c.left) << c.name;
    EXPECT_EQ(r.deleted, c.deleted) << c.name;
    EXPECT_EQ(r.failed, c.failed) << c.name;
    EXPECT_EQ(r.gone, c.gone) << c.name;
    EXPECT_EQ(r.enumerationError, c.error) << c.name;
    EXPECT_EQ(r.Succeeded(), !c.failed && !c.error) << c.name;
    ExpectClean(cache, {});
  }
}

TEST(UrlCachePurge, FailureLineTellsTheCounts) {
  struct Case {
    PurgeReport report;
    const char* line;
  };
  const Case cases[] = {
      {{5, 0, 1, 3, std::nullopt}, "浏览器缓存清理成功！"},
      {{4, 2, 0, 1, std::nullopt}, "浏览器缓存未能全部清理：已删除4项，2项删除失败。"},
      {{0, 0, 0, 0, 1117u}, "浏览器缓存未能全部清理：已删除0项，读取缓存时出错（错误码1117）。"},
      {{3, 1, 0, 0, 122u},
       "浏览器缓存未能全部清理：已删除3项，1项删除失败，读取缓存时出错（错误码122）。"},
  };
  for (const Case& c : cases) EXPECT_EQ(cleancache::PurgeMessage(c.report), c.line);
}
