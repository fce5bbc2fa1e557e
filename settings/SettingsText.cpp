#include "settings/SettingsText.h"

#include <algorithm>
#include <charconv>

#include "ui/Utf8.h"

namespace settings {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Spaces, tabs and a byte-order mark (an editor's, or one of a file pasted in) are no text.
std::string_view Trim(std::string_view s) {
  for (;;) {
    if (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
      s.remove_prefix(1);
    else if (s.starts_with(kBom))
      s.remove_prefix(kBom.size());
    else
      break;
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::optional<int> Integer(std::string_view s, int lowest, int highest) {
  int v = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (error != std::errc() || end != s.data() + s.size() || v < lowest || v > highest)
    return std::nullopt;
  return v;
}

std::optional<bool> Flag(std::string_view s) {
  if (s == "0") return false;
  if (s == "1") return true;
  return std::nullopt;
}

std::optional<int> Zoom(std::string_view s) {
  const auto v = Integer(s, kZoomSteps.front(), kZoomSteps.back());
  if (!v || std::find(kZoomSteps.begin(), kZoomSteps.end(), *v) == kZoomSteps.end())
    return std::nullopt;
  return v;
}

// left,top,width,height; a window is never smaller than a title bar or beyond any desktop.
std::optional<WindowPlace> Place(std::string_view s) {
  int parts[4] = {};
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = i < 3 ? s.find(',') : s.size();
    if (comma == std::string_view::npos) return std::nullopt;
    const auto v = i < 2 ? Integer(Trim(s.substr(0, comma)), -100000, 100000)
                         : Integer(Trim(s.substr(0, comma)), 100, 100000);
    if (!v) return std::nullopt;
    parts[i] = *v;
    s.remove_prefix(i < 3 ? comma + 1 : comma);
  }
  return WindowPlace{parts[0], parts[1], parts[2], parts[3]};
}

// Why bytes cannot be a settings file at all, or "" when they can.
std::string WhyBad(std::string_view bytes) {
  if (bytes.size() > kMaxFileBytes) return "over 64 KB";
  // Every file this client writes ends with a line end: one without was cut.
  if (bytes.empty() || bytes.back() != '\n') return "cut (no line end at its end)";
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 && c != '\n' && c != '\r' && c != '\t') return "binary";
  }
  if (!ui::IsValidUtf8(bytes)) return "not UTF-8";
  return "";
}

enum class Key { Muted, Zoom, Window, Maximized, None };
constexpr std::array<std::string_view, 4> kKeyNames{"muted", "zoom", "window", "maximized"};

// A line's key when it is one of ours, with its value.
Key KeyOf(std::string_view line, std::string_view& value) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return Key::None;
  const std::string_view name = Trim(line.substr(0, eq));
  value = Trim(line.substr(eq + 1));
  for (std::size_t k = 0; k < kKeyNames.size(); ++k)
    if (name == kKeyNames[k]) return Key(k);
  return Key::None;
}

// Keeps what was read, if anything was; a value that did not read leaves the old one.
template <class T, class Into>
bool Store(const std::optional<T>& read, Into& into) {
  if (read) into = *read;
  return read.has_value();
}

// Sets one value; false when the text is not a value of that key.
bool Take(Key key, std::string_view text, Values& v) {
  switch (key) {
    case Key::Muted:
      return Store(Flag(text), v.muted);
    case Key::Zoom:
      return Store(Zoom(text), v.zoom);
    case Key::Window:
      return Store(Place(text), v.window);
    case Key::Maximized:
      return Store(Flag(text), v.maximized);
    case Key::None:
      break;
  }
  return false;
}

std::string Line(Key key, const Values& v) {
  const std::string name(kKeyNames[std::size_t(key)]);
  switch (key) {
    case Key::Muted:
      return name + "=" + (v.muted ? "1" : "0");
    case Key::Zoom:
      return name + "=" + std::to_string(v.zoom);
    case Key::Window:
      return name + "=" + std::to_string(v.window->left) + "," + std::to_string(v.window->top) +
             "," + std::to_string(v.window->width) + "," + std::to_string(v.window->height);
    case Key::Maximized:
      return name + "=" + (v.maximized ? "1" : "0");
    case Key::None:
      break;
  }
  return "";
}

}  // namespace

Parsed ParseSettings(std::string_view bytes) {
  Parsed parsed;
  parsed.bad = WhyBad(bytes);
  if (!parsed.bad.empty()) return parsed;
  if (bytes.starts_with(kBom)) bytes.remove_prefix(kBom.size());
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end + 1);
    // Windows line ends; a stray CR before one goes too, so that a line reads as it writes.
    while (line.ends_with('\r')) line.remove_suffix(1);
    parsed.lines.emplace_back(line);
    std::string_view value;
    const Key key = KeyOf(line, value);
    if (key == Key::None) {
      const std::string_view t = Trim(line);
      if (!t.empty() && t[0] != '#' && t[0] != ';')
        parsed.ignored.push_back("unknown line '" + std::string(t.substr(0, 40)) + "' (kept)");
      continue;
    }
    if (!Take(key, value, parsed.values))
      parsed.ignored.push_back(std::string(kKeyNames[std::size_t(key)]) + "='" +
                               std::string(value.substr(0, 40)) + "' (default used)");
  }
  // Maximised says where only with a place to restore to.
  if (!parsed.values.window) parsed.values.maximized = false;
  return parsed;
}

std::string SerializeSettings(const Values& values, const std::vector<std::string>& lines) {
  std::array<bool, kKeyNames.size()> written{};
  // No place kept: no window line, and maximised means nothing without one.
  const auto wanted = [&](Key k) {
    return values.window || (k != Key::Window && k != Key::Maximized);
  };
  std::string out;
  for (const std::string& line : lines) {
    std::string_view value;
    const Key key = KeyOf(line, value);
    if (key == Key::None) {
      out += line + "\n";
      continue;
    }
    // A key given twice is written once, where it first stood.
    if (written[std::size_t(key)] || !wanted(key)) continue;
    written[std::size_t(key)] = true;
    out += Line(key, values) + "\n";
  }
  for (std::size_t k = 0; k < kKeyNames.size(); ++k)
    if (!written[k] && wanted(Key(k))) out += Line(Key(k), values) + "\n";
  // The file's own byte-order mark was read away; one that a line carried is no longer text.
  while (std::string_view(out).starts_with(kBom)) out.erase(0, kBom.size());
  return out;
}

int ZoomStep(int percent, int direction) {
  if (direction > 0) {
    for (const int z : kZoomSteps)
      if (z > percent) return z;
    return kZoomSteps.back();
  }
  for (auto z = kZoomSteps.rbegin(); z != kZoomSteps.rend(); ++z)
    if (*z < percent) return *z;
  return kZoomSteps.front();
}

}  // namespace settings
