// The launch test and the game-address cut on any navigated address a page can produce.
#include <cstddef>
#include <cstdint>
#include <string>

#include "EnterForm/LaunchHandoff.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the channel, so the channel-1 rule and the others both get inputs.
  const int channel = int(data[0] % 17) - 1;
  const std::string ansi(reinterpret_cast<const char*>(data + 1), size - 1);
  if (const auto address = enterform::HandoffAddress(channel, ansi)) {
    if (address->size() > ansi.size()) __builtin_trap();
    (void)enterform::IsGameAddress(*address);
  }
  (void)enterform::IsGameAddress(ansi);
  const std::string shortened = enterform::ShortenForMessage(ansi, data[0] % 100);
  if (shortened.size() > ansi.size() + 3) __builtin_trap();
  return 0;
}
