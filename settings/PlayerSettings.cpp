#include "settings/PlayerSettings.h"

#include <cstdio>

#include "ui/FileStore.h"

namespace settings {
namespace {

void Log(const std::string& path, const std::string& what) {
  std::fprintf(stderr, "talvor: settings %s: %s\n", path.c_str(), what.c_str());
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "; ") + p;
  return out;
}

}  // namespace

void PlayerSettings::Open(const std::optional<std::string>& folder) {
  values_ = {};
  lines_.clear();
  path_.reset();
  if (!folder) return;
  path_ = ui::JoinPath(*folder, "settings.ini");
  const ui::FileRead read = ui::ReadFileAtMost(*path_, kMaxFileBytes);
  if (read.status == ui::FileRead::Status::Missing) return;
  if (read.status == ui::FileRead::Status::Failed) {
    Log(*path_, "could not be read; defaults used");
    return;
  }
  Parsed parsed = read.status == ui::FileRead::Status::TooBig ? Parsed{"over 64 KB", {}, {}, {}}
                                                              : ParseSettings(read.bytes);
  if (!parsed.bad.empty()) {
    const bool aside = ui::MoveFileReplacing(*path_, *path_ + ".bad");
    Log(*path_, "ignored, " + parsed.bad + (aside ? "; set aside as settings.ini.bad" : "") +
                    "; defaults used");
    return;
  }
  if (!parsed.ignored.empty()) Log(*path_, "ignored " + Joined(parsed.ignored));
  values_ = parsed.values;
  lines_ = std::move(parsed.lines);
}

void PlayerSettings::Set(const Values& values) {
  if (values == values_) return;
  values_ = values;
  if (!path_) return;
  const std::string text = SerializeSettings(values_, lines_);
  if (!ui::ReplaceFileWhole(*path_, text)) {
    Log(*path_, "could not be written");
    return;
  }
  // What is on the disk now, line by line, for the next write.
  lines_ = ParseSettings(text).lines;
}

PlayerSettings& Player() {
  static PlayerSettings settings;
  return settings;
}

}  // namespace settings
