#include "ui/Origin.h"

#include <algorithm>
#include <optional>

namespace ui {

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

}  // namespace ui
