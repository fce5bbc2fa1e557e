#include "ui/graphics/Inflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace ui::detail {
namespace {

class InflateStream {
 public:
  InflateStream() { ok_ = inflateInit(&z_) == Z_OK; }
  ~InflateStream() {
    if (ok_) inflateEnd(&z_);
  }
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;

  bool ok() const { return ok_; }
  z_stream& z() { return z_; }

 private:
  z_stream z_{};
  bool ok_ = false;
};

constexpr std::uint64_t kFirstChunk = 64 * 1024;

}  // namespace

std::optional<std::vector<std::uint8_t>> InflateExact(
    std::span<const std::span<const std::uint8_t>> parts, std::uint64_t expected) {
  if (expected == 0 || expected > SIZE_MAX) return std::nullopt;
  InflateStream stream;
  if (!stream.ok()) return std::nullopt;
  z_stream& z = stream.z();

  std::vector<std::uint8_t> out(std::min(expected, kFirstChunk));
  std::size_t produced = 0;
  for (const auto& part : parts) {
    z.next_in = const_cast<Bytef*>(part.data());  // zlib's API is not const-correct
    z.avail_in = uInt(part.size());               // chunks are below 2^31
    while (z.avail_in > 0) {
      if (produced == out.size()) {
        if (produced == expected) return out;
        out.resize(std::min<std::uint64_t>(expected, out.size() * 2));
      }
      z.next_out = out.data() + produced;
      z.avail_out = uInt(std::min<std::size_t>(out.size() - produced, UINT_MAX));
      const int rc = inflate(&z, Z_NO_FLUSH);
      produced = std::size_t(z.next_out - out.data());
      if (rc == Z_STREAM_END) {
        if (produced != expected) return std::nullopt;
        return out;
      }
      if (rc == Z_BUF_ERROR && z.avail_out > 0 && z.avail_in > 0) return std::nullopt;
      if (rc != Z_OK && rc != Z_BUF_ERROR) return std::nullopt;
    }
  }
  if (produced != expected) return std::nullopt;
  return out;
}

}  // namespace ui::detail
