/*
 * Packs a URL and its type into a flat byte buffer and unpacks them again. The writer leaves the
 * first word untouched and does no bounds check, so the buffer must be sized with CacheEntryBytes
 * first.
 */
#include "platform/posix/CacheEntryBuffer.h"

#include <cstring>

#include "ui/Exception.h"

namespace ui {

namespace {

constexpr std::uint32_t kHeader = 12;

void PutWord(std::uint8_t* p, std::uint32_t v) {
  // memcpy because the buffer need not be aligned for 32-bit access.
  std::memcpy(p, &v, 4);
}

std::uint32_t GetWord(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

std::uint32_t CacheEntryBytes(const std::string& url) {
  return std::uint32_t(kHeader + url.size() + 1);
}

void WriteCacheEntry(std::uint8_t* buffer, const std::string& url, std::uint32_t type) {
  PutWord(buffer + 4, type);
  PutWord(buffer + 8, std::uint32_t(url.size()));
  std::memcpy(buffer + kHeader, url.c_str(), url.size() + 1);
}

UrlCacheEntry ReadCacheEntry(const std::uint8_t* buffer, std::uint32_t size) {
  if (size < kHeader) throw Exception("A cache entry runs past its buffer.");
  const std::uint32_t length = GetWord(buffer + 8);
  // Added in 64 bits: a length of 0xFFFFFFF8 plus 12 would wrap to 4 and pass.
  if (kHeader + std::uint64_t(length) > size)
    throw Exception("A cache entry runs past its buffer.");
  return {std::string(reinterpret_cast<const char*>(buffer + kHeader), length),
          GetWord(buffer + 4)};
}

}  // namespace ui
