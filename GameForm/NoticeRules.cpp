#include "GameForm/NoticeRules.h"

#include <algorithm>

#include "ui/Origin.h"
#include "ui/Utf8.h"

namespace gameform {

bool NoticesAllowed(const std::vector<std::string>& granted, const std::string& origin,
                    bool topDocument) {
  if (!topDocument) return false;
  const std::string normal = OriginOf(origin);
  return !normal.empty() && std::find(granted.begin(), granted.end(), normal) != granted.end();
}

std::uint32_t NoticeWait(std::optional<std::uint32_t> lastShownTick, std::uint32_t now) {
  if (!lastShownTick) return 0;
  const std::uint32_t since = now - *lastShownTick;
  return since >= kNoticeIntervalMs ? 0 : kNoticeIntervalMs - since;
}

std::string CutNoticeText(const std::string& text, std::size_t limit) {
  const std::string valid = ui::ValidUtf8(text);
  std::size_t chars = 0, keep = 0;
  for (std::size_t i = 0; i < valid.size();) {
    std::size_t bad = 0;
    const std::size_t n = std::max<std::size_t>(ui::Utf8Sequence(valid, i, bad), 1);
    ++chars;
    if (chars == limit) keep = i;  // where the "…" would go
    if (chars > limit) return valid.substr(0, keep) + "\xE2\x80\xA6";
    i += n;
  }
  return valid;
}

}  // namespace gameform
