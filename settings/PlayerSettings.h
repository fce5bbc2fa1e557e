#pragma once
// The player's own settings of this client, kept per user and channel in settings.ini: read
// once at start, written whole each time a value changes. What the file may hold and what a
// bad one does: settings/SettingsText.h and the README.
#include <optional>
#include <string>
#include <vector>

#include "settings/SettingsText.h"

namespace settings {

class PlayerSettings {
 public:
  // Reads folder/settings.ini; without a folder the settings last for this run. A file that is
  // no settings file is set aside once as settings.ini.bad; what was ignored goes to the log.
  void Open(const std::optional<std::string>& folder);
  const Values& Get() const { return values_; }
  // Writes the file when values differ from what it holds.
  void Set(const Values& values);
  const std::optional<std::string>& Path() const { return path_; }

 private:
  std::optional<std::string> path_;
  Values values_;
  // The file's lines as read, so that what this client does not know is written back.
  std::vector<std::string> lines_;
};

// This run's settings.
PlayerSettings& Player();
// Opens Player() in the channel's folder, "Talvor-<channel>" (see ui::ConfigFolder).
void OpenPlayerSettings(int channel);

}  // namespace settings
