#pragma once
// The rules of the game page's desktop notifications, apart from the window they act on.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/Origin.h"

namespace gameform {

// A page gets one notification on the desktop at most this often: a game that fires one per
// timer would otherwise bury the desktop.
inline constexpr std::uint32_t kNoticeIntervalMs = 3000;
// What the desktop shows of a notification, in characters (code points), "…" included; longer
// texts are cut. A desktop notification is a line and a few more, not a page.
inline constexpr std::size_t kNoticeTitleChars = 64;
inline constexpr std::size_t kNoticeBodyChars = 256;

// The origin an address or origin is compared by (ui/Origin.h).
using ui::OriginOf;

// Whether a document of origin may show notifications: only a top document (a frame never,
// whichever its origin), and only of one of the granted origins.
bool NoticesAllowed(const std::vector<std::string>& granted, const std::string& origin,
                    bool topDocument);

// How long a notification asked for now waits: 0 when it may show at once (none shown yet, or
// the last one kNoticeIntervalMs or more ago). Ticks wrap around.
std::uint32_t NoticeWait(std::optional<std::uint32_t> lastShownTick, std::uint32_t now);

// The text at most limit characters long: longer text is cut to limit - 1 characters followed by
// "…". Bytes that are not UTF-8 count as one U+FFFD each.
std::string CutNoticeText(const std::string& text, std::size_t limit);

}  // namespace gameform
