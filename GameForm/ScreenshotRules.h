#pragma once
// The screenshot's rules apart from the window: its key, its file names, and the player's words
// for what became of it.
#include <cstdint>
#include <string>

#include "ui/FileStore.h"
#include "ui/Types.h"

namespace gameform {

// F2 pressed: a key-down of F2 that is not the auto-repeat of a held F2 (its previous-state
// bit set), so that holding the key takes one picture.
bool IsScreenshotPress(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

// "Talvor-<channel>-<yyyyMMdd-HHmmss>", at the local time given.
std::string ScreenshotStem(int channel, const ui::LocalTime& at);
// The nth name tried for a stem, from 1: "<stem>.png", then "<stem>-2.png", "<stem>-3.png"...
std::string ScreenshotFileName(const std::string& stem, int n);
// Names tried before a save gives up: more pictures than this in one second are not kept.
inline constexpr int kScreenshotNames = 999;

// The folder "Talvor" in the player's pictures folder.
std::string ScreenshotFolder(const std::string& picturesFolder);

// What became of one picture.
struct ShotResult {
  enum class Status { Saved, EncodeFailed, FolderFailed, WriteFailed, NamesTaken };
  Status status = Status::Saved;
  std::string folder;    // where it went, or would have gone
  std::string fileName;  // when saved
  ui::FileFault fault;   // FolderFailed, WriteFailed
};

// The message for a picture that was not saved (empty for one that was).
std::string ShotFailureText(const ShotResult& result);
// What the title bar says for a while after a save.
std::string ShotSavedText(const std::string& fileName);
// The messages of a picture never taken: the browser gave none, or the system names no
// pictures folder.
std::string NoPictureText();
std::string NoPicturesFolderText();
// "打开截图文件夹" could not open folder: it could not be made (fault), nothing would open it (no
// fault), or the system names no pictures folder (folder empty).
std::string FolderNotOpenedText(const std::string& folder, const ui::FileFault& fault);

}  // namespace gameform
