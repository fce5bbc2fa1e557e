#pragma once
// The cache dialog's texts and its "yes" test.
#include <optional>
#include <string>

#include "CleanCache/UrlCachePurge.h"

namespace cleancache {

// The purge button is enabled for exactly three UTF-16 code units (text is UTF-8) whose
// locale-aware lower-case form (lowered) is "yes".
bool ConfirmsPurge(const std::string& text, const std::string& lowered);

// The line the dialog lists after a browser-cache purge.
std::string PurgeMessage(const PurgeReport& report);

enum class FlashOutcome { Cleared, NothingThere, Failed };

struct FlashResult {
  FlashOutcome outcome;
  std::string error;  // why it failed
};

std::string FlashMessage(const FlashResult& result);

}  // namespace cleancache
