#include "platform/headless/HeadlessUrlCache.h"

namespace headless {

void HeadlessUrlCache::Add(const std::string& url, bool cookie) {
  entries_.push_back({{url, cookie}});
}

std::vector<std::string> HeadlessUrlCache::Urls() const {
  std::vector<std::string> urls;
  for (const Entry& e : entries_)
    if (e.present) urls.push_back(e.entry.sourceUrl);
  return urls;
}

ui::UrlCacheListing HeadlessUrlCache::Entries() {
  ui::UrlCacheListing listing;
  for (Entry& e : entries_) {
    if (!e.present) continue;
    if (FailAt && FailAt->first == listing.entries.size()) {
      listing.error = FailAt->second;
      break;
    }
    listing.entries.push_back(e.entry);
    if (VanishAfterListing.count(e.entry.sourceUrl)) e.present = false;
  }
  return listing;
}

ui::CacheRemoval HeadlessUrlCache::Remove(const std::string& sourceUrl) {
  DeleteAttempts.push_back(sourceUrl);
  for (Entry& e : entries_) {
    if (!e.present || e.entry.sourceUrl != sourceUrl) continue;
    if (UndeletableUrls.count(sourceUrl)) return ui::CacheRemoval::Failed;
    e.present = false;
    return ui::CacheRemoval::Removed;
  }
  return ui::CacheRemoval::AlreadyGone;
}

}  // namespace headless
