#pragma once
// The entry layout of the caches that keep their own entries (WebKit's website data, the
// headless cache): the buffer's size, the entry type and the URL's length as 32-bit words,
// then the URL and a terminating zero.
#include <cstdint>
#include <string>

#include "ui/platform/UrlCache.h"

namespace ui {

// The buffer size an entry for url needs.
std::uint32_t CacheEntryBytes(const std::string& url);
// Fills an entry into a buffer of at least CacheEntryBytes(url); its size word stays the caller's.
void WriteCacheEntry(std::uint8_t* buffer, const std::string& url, std::uint32_t type);
// Reads back what WriteCacheEntry put there; an entry that runs past size raises Exception.
UrlCacheEntry ReadCacheEntry(const std::uint8_t* buffer, std::uint32_t size);

}  // namespace ui
