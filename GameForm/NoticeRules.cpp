#include "GameForm/NoticeRules.h"

#include <algorithm>

#include "ui/Utf8.h"

namespace gameform {

namespace {

std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// The port part of an authority (after the host), or nothing when there is none.
std::optional<std::string> PortOf(const std::string& authority, std::string& host) {
  const std::size_t close = authority.rfind(']');
  const std::size_t colon = authority.rfind(':');
  if (colon == std::string::npos || (close != std::string::npos && colon < close)) {
    host = authority;
    return std::nullopt;
  }
  host = authority.substr(0, colon);
  return authority.substr(colon + 1);
}

}  // namespace

std::string OriginOf(const std::string& url) {
  const std::size_t sep = url.find("://");
  if (sep == std::string::npos) return {};
  const std::string scheme = LowerAscii(url.substr(0, sep));
  const char* defaultPort = scheme == "http" ? "80" : scheme == "https" ? "443" : nullptr;
  if (!defaultPort) return {};
  std::string authority = url.substr(sep + 3, url.find_first_of("/?#\\", sep + 3) - (sep + 3));
  if (const std::size_t at = authority.rfind('@'); at != std::string::npos)
    authority.erase(0, at + 1);
  std::string host;
  std::optional<std::string> port = PortOf(authority, host);
  if (host.empty()) return {};
  std::string origin = scheme + "://" + LowerAscii(host);
  if (!port || port->empty()) return origin;
  if (port->size() > 5 ||
      !std::all_of(port->begin(), port->end(), [](char c) { return c >= '0' && c <= '9'; }))
    return {};
  const unsigned number = unsigned(std::stoul(*port));
  if (number > 65535) return {};
  if (std::to_string(number) != defaultPort) origin += ":" + std::to_string(number);
  return origin;
}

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
