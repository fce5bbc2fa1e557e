// The settings file parser on any bytes a disk, an editor or another program can leave there.
#include <cstddef>
#include <cstdint>
#include <string>

#include "settings/SettingsText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const settings::Parsed parsed = settings::ParseSettings(bytes);
  if (!parsed.bad.empty()) {
    // A file set aside gives the defaults and nothing of itself.
    if (!(parsed.values == settings::Values{}) || !parsed.lines.empty()) __builtin_trap();
    return 0;
  }
  // What the client writes back reads as the same values and is itself a good file; written
  // again, it does not change.
  const std::string written = settings::SerializeSettings(parsed.values, parsed.lines);
  const settings::Parsed again = settings::ParseSettings(written);
  if (!again.bad.empty() || !(again.values == parsed.values)) __builtin_trap();
  if (settings::SerializeSettings(again.values, again.lines) != written) __builtin_trap();
  return 0;
}
