#pragma once
// The login page hands the game over by navigating to an address that carries the launch
// marker. Pure rules on the ANSI copy of the navigated address.
#include <optional>
#include <string>

namespace enterform {

inline constexpr char kHandoffMarker[] = "lient://loadgame|";
inline constexpr char kHandoffAbbreviation[] = "tlvr";
// 1-based byte of the ANSI copy where the game address starts (after "client://loadgame|").
inline constexpr std::size_t kGameAddressStart = 19;

// The game address a navigation to `ansi` hands over on this channel, still in ANSI bytes, or
// nullopt when the navigation is no hand-off. Channel 1 hands over the whole address when it
// contains "tlvr"; every other channel the bytes from 19 on when the marker occurs anywhere.
std::optional<std::string> HandoffAddress(int channel, const std::string& ansi);

// Only an absolute http or https address (scheme in any case, then "//" and a host) may reach
// the game window; anything else a page could send there (script, file, data) is refused.
bool IsGameAddress(const std::string& address);

// The address as an error message names it: at most maxChars characters, cut on a UTF-8
// character boundary and marked with "..." when shortened.
std::string ShortenForMessage(const std::string& address, std::size_t maxChars = 80);

}  // namespace enterform
