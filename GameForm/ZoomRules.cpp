#include "GameForm/ZoomRules.h"

namespace gameform {

std::optional<ZoomAction> ZoomKeyAction(std::uintptr_t key, bool ctrl, bool alt) {
  if (!ctrl || alt) return std::nullopt;
  switch (key) {
    case 0xBB:  // = and + on the main keys
    case 0x6B:  // keypad +
      return ZoomAction::In;
    case 0xBD:  // - on the main keys
    case 0x6D:  // keypad -
      return ZoomAction::Out;
    case '0':
    case 0x60:  // keypad 0
      return ZoomAction::Reset;
    default:
      return std::nullopt;
  }
}

}  // namespace gameform
