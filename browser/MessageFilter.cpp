#include "browser/MessageFilter.h"

#include "ui/Messages.h"

namespace browser {

bool IsNewWindowKey(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                    bool controlDown) {
  constexpr std::uintptr_t kN = 78;
  return message == ui::WM_KEYDOWN && !ui::KeyReleased(lParam) && controlDown && wParam == kN;
}

bool MayTranslateAccelerator(std::uintptr_t key) {
  return key != ui::VK_BACK && key != ui::VK_LEFT && key != ui::VK_RIGHT;
}

KeyOutcome GlobalKeyOf(std::uintptr_t key, bool dialogHandled) {
  switch (key) {
    case ui::VK_RETURN:
      return {GlobalKey::None, false};
    case ui::VK_F5:
      return {GlobalKey::Refresh, true};
    default:
      break;
  }
  return {GlobalKey::None, dialogHandled};
}

}  // namespace browser
