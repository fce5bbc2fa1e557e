// The text of a menu shortcut; apart from the menus so that rules and tests need no platform.
#include "ui/Menus.h"

namespace ui {

namespace {
enum : int { scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000 };

String KeyName(int key) {
  if (key >= 112 && key <= 135) {
    // Appended, not "F" + temporary: GCC 12 at -O3 warns falsely (-Wrestrict) on the latter.
    String name = "F";
    name += std::to_string(key - 111);
    return name;
  }
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return String(1, char(key));
  switch (key) {
    case VK_BACK:
      return "BkSp";
    case VK_RETURN:
      return "Enter";
    case VK_ESCAPE:
      return "Esc";
    case VK_LEFT:
      return "Left";
    case VK_UP:
      return "Up";
    case VK_RIGHT:
      return "Right";
    case VK_DOWN:
      return "Down";
    default:
      return {};
  }
}
}  // namespace

String ShortCutToText(TShortCut shortCut) {
  const String key = KeyName(shortCut & 0xFF);
  if (key.empty()) return {};
  String text;
  if (shortCut & scShift) text += "Shift+";
  if (shortCut & scCtrl) text += "Ctrl+";
  if (shortCut & scAlt) text += "Alt+";
  return text + key;
}

}  // namespace ui
