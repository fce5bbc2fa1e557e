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
}  // namespace

std::optional<String> RoamingAppDataFolder() {
  TaskMemory path;
  if (FAILED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, path.Put())) ||
      !path.Get() || !*path.Get())
    return std::nullopt;
  return Narrow(path.Get());
}

}  // namespace ui::win32
