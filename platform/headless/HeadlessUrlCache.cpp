#include "platform/headless/HeadlessUrlCache.h"

#include <algorithm>
#include <cstring>

#include "platform/posix/CacheEntryBuffer.h"
#include "ui/Exception.h"

namespace headless {

namespace {
std::uint32_t GetWord(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
}  // namespace

void HeadlessUrlCache::Add(const std::string& url, std::uint32_t type, std::uint32_t size) {
  entries_.push_back({{url, type, std::max(size, ui::CacheEntryBytes(url))}});
}

std::vector<std::string> HeadlessUrlCache::Urls() const {
  std::vector<std::string> urls;
  for (const Entry& e : entries_)
    if (e.present) urls.push_back(e.seed.url);
  return urls;
}

bool HeadlessUrlCache::Fetch(std::size_t& cursor, std::uint8_t* buffer, std::uint32_t& size) {
  // The caller states the size twice, as the real cache wants: in the argument and the buffer.
  if (size < 4 || GetWord(buffer) != size) throw ui::Exception("Cache buffer without its size");
  BufferSizesSeen.push_back(size);
  while (cursor < entries_.size() && !entries_[cursor].present) ++cursor;
  if (FailAt && FailAt->first == cursor) {
    lastError_ = FailAt->second;
    return false;
  }
  if (cursor >= entries_.size()) {
    lastError_ = ui::CacheNoMoreItems;
    return false;
  }
  Entry& e = entries_[cursor];
  auto& misreported = MisreportedSizes[e.seed.url];
  if (!misreported.empty() || size < e.seed.size) {
    std::uint32_t reported = e.seed.size;
    if (!misreported.empty()) {
      reported = misreported.front();
      misreported.erase(misreported.begin());
    }
    if (VanishOnRetry.count(e.seed.url)) e.present = false;
    size = reported;
    lastError_ = ui::CacheInsufficientBuffer;
    return false;
  }
  ui::WriteCacheEntry(buffer, e.seed.url, e.seed.type);
  ++cursor;
  lastError_ = ui::CacheSuccess;
  return true;
}

ui::CacheFind HeadlessUrlCache::FindFirst(std::uint8_t* buffer, std::uint32_t& size) {
  std::size_t cursor = 0;
  if (!Fetch(cursor, buffer, size)) return nullptr;
  const int id = nextHandle_++;
  handles_[id] = cursor;
  ++opened_;
  return reinterpret_cast<ui::CacheFind>(std::intptr_t(id));
}

bool HeadlessUrlCache::FindNext(ui::CacheFind find, std::uint8_t* buffer, std::uint32_t& size) {
  const auto it = handles_.find(int(reinterpret_cast<std::intptr_t>(find)));
  if (it == handles_.end()) throw ui::Exception("FindNext on a closed cache handle");
  return Fetch(it->second, buffer, size);
}

void HeadlessUrlCache::FindClose(ui::CacheFind find) {
  if (!handles_.erase(int(reinterpret_cast<std::intptr_t>(find))))
    throw ui::Exception("FindClose on a closed cache handle");
}

bool HeadlessUrlCache::DeleteEntry(const std::string& sourceUrl) {
  DeleteAttempts.push_back(sourceUrl);
  for (Entry& e : entries_) {
    if (!e.present || e.seed.url != sourceUrl) continue;
    if (UndeletableUrls.count(sourceUrl)) {
      lastError_ = ui::CacheAccessDenied;
      return false;
    }
    e.present = false;
    lastError_ = ui::CacheSuccess;
    return true;
  }
  lastError_ = ui::CacheFileNotFound;
  return false;
}

ui::UrlCacheEntry HeadlessUrlCache::ReadEntry(const std::uint8_t* buffer, std::uint32_t size) {
  return ui::ReadCacheEntry(buffer, size);
}

}  // namespace headless
