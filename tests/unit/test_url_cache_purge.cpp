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
// No purge, whatever the cache did, asks a cookie to be deleted.
void ExpectCookiesUntouched(const HeadlessUrlCache& cache, const Urls& cookies) {
  for (const std::string& cookie : cookies)
    EXPECT_EQ(std::count(cache.DeleteAttempts.begin(), cache.DeleteAttempts.end(), cookie), 0)
        << cookie;
}
}  // namespace

TEST(UrlCachePurge, DeletesAllButCookies) {
  HeadlessUrlCache cache;
  cache.Add("http://a.example/1.js");
  cache.Add("Cookie:user@a.example/", true);
  cache.Add("http://b.example/2.png");
  cache.Add("Cookie:user@b.example/", true);
  const PurgeReport r = PurgeUrlCache(cache);
  EXPECT_EQ(cache.Urls(), (Urls{"Cookie:user@a.example/", "Cookie:user@b.example/"}));
  EXPECT_EQ(r.deleted, 2);
  EXPECT_EQ(r.cookiesKept, 2);
  EXPECT_TRUE(r.Succeeded());
  EXPECT_EQ(cleancache::PurgeMessage(r), "浏览器缓存清理成功！");
  ExpectCookiesUntouched(cache, {"Cookie:user@a.example/", "Cookie:user@b.example/"});
}

TEST(UrlCachePurge, EmptyCacheDeletesNothing) {
  HeadlessUrlCache cache;
  const PurgeReport r = PurgeUrlCache(cache);
  EXPECT_TRUE(r.Succeeded());
  EXPECT_EQ(r.deleted, 0);
  EXPECT_TRUE(cache.DeleteAttempts.empty());
}

TEST(UrlCachePurge, FaultsAreCountedAndReported) {
  struct Case {
    const char* name;
    void (*setUp)(HeadlessUrlCache&);
    Urls left;
    int deleted, failed, gone;
    std::optional<std::uint32_t> error;
  };
  const Case cases[] = {
      {"a deletion that fails",
       [](HeadlessUrlCache& c) { c.UndeletableUrls.insert("http://2.example/"); },
       {"http://2.example/"},
       2,
       1,
       0,
       std::nullopt},
      {"an entry gone before its deletion",
       [](HeadlessUrlCache& c) { c.VanishAfterListing.insert("http://2.example/"); },
       {},
       2,
       0,
       1,
       std::nullopt},
      {"a listing that fails in the middle: what was listed still goes",
       [](HeadlessUrlCache& c) {
         c.FailAt = {{2, 1117}};
       },
       {"http://3.example/"},
       2,
       0,
       0,
       1117u},
      {"a listing that fails at the start",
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
    cache.Add("Cookie:u@1.example/", true);
    c.setUp(cache);
    const PurgeReport r = PurgeUrlCache(cache);
    Urls left = c.left;
    left.push_back("Cookie:u@1.example/");
    EXPECT_EQ(cache.Urls(), left) << c.name;
    EXPECT_EQ(r.deleted, c.deleted) << c.name;
    EXPECT_EQ(r.failed, c.failed) << c.name;
    EXPECT_EQ(r.gone, c.gone) << c.name;
    EXPECT_EQ(r.enumerationError, c.error) << c.name;
    EXPECT_EQ(r.Succeeded(), !c.failed && !c.error) << c.name;
    ExpectCookiesUntouched(cache, {"Cookie:u@1.example/"});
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
