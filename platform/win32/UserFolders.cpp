#include "platform/win32/UserFolders.h"

#include "platform/win32/WideText.h"
#include "platform/win32/Win32.h"

namespace ui::win32 {

namespace {
class TaskMemory {
 public:
  TaskMemory() = default;
  TaskMemory(const TaskMemory&) = delete;
  TaskMemory& operator=(const TaskMemory&) = delete;
  ~TaskMemory() { CoTaskMemFree(p_); }
  wchar_t** Put() { return &p_; }
  const wchar_t* Get() const { return p_; }

 private:
  wchar_t* p_ = nullptr;
};

std::optional<String> KnownFolder(REFKNOWNFOLDERID id) {
  TaskMemory path;
  if (FAILED(SHGetKnownFolderPath(id, 0, nullptr, path.Put())) || !path.Get() || !*path.Get())
    return std::nullopt;
  return Narrow(path.Get());
}
}  // namespace

std::optional<String> RoamingAppDataFolder() {
  return KnownFolder(FOLDERID_RoamingAppData);
}

std::optional<String> PicturesFolder() {
  return KnownFolder(FOLDERID_Pictures);
}

}  // namespace ui::win32
