#pragma once
// Puts known entries into the real WinINet cache for the purge check.
#include <string>
#include <vector>

namespace smoke {

struct SeededCache {
  // Ordinary entries, the last of them with header info that does not fit 4096 bytes.
  std::vector<std::string> ordinary;
  std::string cookie;
  // Why seeding failed, empty when it worked.
  std::string error;
};

SeededCache SeedUrlCache();

}  // namespace smoke
