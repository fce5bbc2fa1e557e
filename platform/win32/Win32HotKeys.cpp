#include <string>

#include "ui/Exception.h"

#include "platform/win32/Win32HotKeys.h"

namespace ui::win32 {

Win32HotKeys::~Win32HotKeys() {
  while (!handlers_.empty()) Release(handlers_.begin()->first);
}

int Win32HotKeys::Take(UINT modifiers, UINT virtualKey, std::function<void()> handler) {
  if (!window_) {
    try {
      window_ = std::make_unique<HelperWindow>(
          [this](UINT msg, WPARAM wParam, LPARAM) { return OnMessage(msg, wParam); });
    } catch (const Exception&) {
      return 0;
    }
  }
  const int id = nextId_++;
  // Held down, the key toggles once: no auto-repeat notifications.
  if (!RegisterHotKey(window_->Handle(), id, modifiers | MOD_NOREPEAT, virtualKey)) {
    const std::wstring line = L"RegisterHotKey failed (error " + std::to_wstring(GetLastError()) +
                              L"): another program holds the key; going on without it.\n";
    OutputDebugStringW(line.c_str());
    return 0;
  }
  handlers_[id] = std::move(handler);
  return id;
}

void Win32HotKeys::Release(int id) {
  if (handlers_.erase(id) == 0) return;
  UnregisterHotKey(window_->Handle(), id);
}

std::optional<LRESULT> Win32HotKeys::OnMessage(UINT msg, WPARAM wParam) {
  if (msg != WM_HOTKEY) return std::nullopt;
  const auto it = handlers_.find(int(wParam));
  if (it == handlers_.end()) return 0;
  // A copy: the handler may release its own key.
  const std::function<void()> handler = it->second;
  handler();
  return 0;
}

}  // namespace ui::win32
