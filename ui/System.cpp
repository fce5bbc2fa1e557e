#include "ui/System.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "ui/platform/Platform.h"

namespace ui {

std::int16_t GetKeyState(int virtualKey) {
  return CurrentPlatform().KeyState(virtualKey);
}
bool IsChild(NativeHandle parent, NativeHandle child) {
  return CurrentPlatform().IsChild(parent, child);
}
std::uint32_t GetTickCount() {
  return CurrentPlatform().TickCount();
}
TRect WorkArea() {
  return CurrentPlatform().WorkArea();
}
TSize ScreenSize() {
  return CurrentPlatform().ScreenSize();
}
std::string ToAnsi(const String& text) {
  return CurrentPlatform().ToAnsi(text);
}
String FromAnsi(const std::string& bytes) {
  return CurrentPlatform().FromAnsi(bytes);
}
String AnsiLowerCase(const String& text) {
  return CurrentPlatform().LowerCase(text);
}
bool DialogMessage(NativeHandle window, TMsg& msg) {
  return CurrentPlatform().DialogMessage(window, msg);
}
bool NotificationAreaAvailable() {
  return CurrentPlatform().NotificationAreaAvailable();
}
UrlCacheApi& BrowserUrlCache() {
  return CurrentPlatform().UrlCache();
}
std::optional<String> FlashStorageFolder() {
  return CurrentPlatform().FlashStorageFolder();
}
FolderRemoval RemoveFolderTree(const String& path) {
  return CurrentPlatform().RemoveFolderTree(path);
}
void ShowInformation(const String& caption, const String& text) {
  CurrentPlatform().ShowMessageBox(caption, text, MessageKind::Information);
}
void DebugTrace(const std::string& text) {
  CurrentPlatform().DebugOutput(text);
}
bool AudioMuted() {
  return CurrentPlatform().AudioMuted();
}
void SetAudioMuted(bool muted) {
  CurrentPlatform().SetAudioMuted(muted);
}
std::vector<MonitorArea> Monitors() {
  return CurrentPlatform().Monitors();
}
std::optional<String> ConfigFolder(const String& name) {
  return CurrentPlatform().ConfigFolder(name);
}

std::optional<String> PicturesFolder() {
  return CurrentPlatform().PicturesFolder();
}
std::optional<std::string> EncodePng(const Pixels& picture) {
  return CurrentPlatform().EncodePng(picture);
}
bool PutPictureOnClipboard(const Pixels& picture) {
  return CurrentPlatform().PutPictureOnClipboard(picture);
}
bool OpenFolderView(const String& folder) {
  return CurrentPlatform().OpenFolderView(folder);
}
LocalTime LocalTimeNow() {
  return CurrentPlatform().LocalTimeNow();
}
LocalTime Platform::LocalTimeNow() {
  // std::localtime shares one buffer; the clock is read from the message loop only, and the
  // lock keeps a second reader of this program from it.
  static std::mutex lock;
  const std::time_t now = std::time(nullptr);
  std::lock_guard held(lock);
  const std::tm* t = std::localtime(&now);
  if (!t) return {};
  return {t->tm_year + 1900, t->tm_mon + 1, t->tm_mday, t->tm_hour, t->tm_min, t->tm_sec};
}
void ExitProcess(int code) {
  // No static destructor may run while forms and browsers are alive; only buffered output is
  // kept. The client writes through stdio only, so iostreams stay out of the executable.
  std::fflush(nullptr);
  CurrentPlatform().EndingProcess();
  std::_Exit(code);
}

}  // namespace ui
