/*
 * Decides whether a navigation hands over a game, cuts the game address out of it, and checks that
 * address before it is used. HandoffAddress comes first and IsGameAddress judges its result;
 * ShortenForMessage serves the message about a refused one.
 */
#include "EnterForm/LaunchHandoff.h"

#include <vector>

namespace enterform {

std::optional<std::string> HandoffAddress(int channel, const std::string& ansi) {
  if (channel == 1) {
    if (ansi.find(kHandoffAbbreviation) == std::string::npos) return std::nullopt;
    return ansi;
  }
  // A marker with nothing behind it gives an empty string, not nullopt: the navigation still
  // counts as a hand-off, and IsGameAddress then refuses it.
  if (ansi.find(kHandoffMarker) == std::string::npos) return std::nullopt;
  // The cut does not depend on where the marker was found.
  if (ansi.size() < kGameAddressStart) return std::string();
  return ansi.substr(kGameAddressStart - 1);
}

bool IsGameAddress(const std::string& address) {
  auto startsWithNoCase = [&](const std::string& prefix) {
    if (address.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      char c = address[i];
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
      if (c != prefix[i]) return false;
    }
    return true;
  };
  std::size_t hostStart = 0;
  if (startsWithNoCase("http://"))
    hostStart = 7;
  else if (startsWithNoCase("https://"))
    hostStart = 8;
  else
    return false;
  if (hostStart >= address.size()) return false;
  const char first = address[hostStart];
  if (first == '/' || first == '?' || first == '#' || first == '@' || first == ':') return false;
  // The unsigned cast lets bytes from 0x80 up pass; as negative chars they would count as control
  // characters.
  for (const char c : address)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return false;
  return true;
}

std::string ShortenForMessage(const std::string& address, std::size_t maxChars) {
  std::vector<std::size_t> starts;  // byte offset of every UTF-8 character
  for (std::size_t i = 0; i < address.size(); ++i)
    if ((static_cast<unsigned char>(address[i]) & 0xC0) != 0x80) starts.push_back(i);
  if (starts.size() <= maxChars) return address;
  const std::size_t keep = maxChars >= 3 ? maxChars - 3 : 0;
  // With 81 characters and a limit of 80, 77 are kept and three dots added. keep never exceeds
  // maxChars, which is below starts.size() here, so the index is valid.
  return address.substr(0, starts[keep]) + "...";
}

}  // namespace enterform
