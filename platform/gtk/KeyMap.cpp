#include "platform/gtk/KeyMap.h"

#include <gdk/gdkkeysyms.h>

namespace ui::gtk {

namespace {

struct KeyPair {
  unsigned keyval;
  int vk;
};

constexpr KeyPair kKeys[] = {
    {GDK_KEY_BackSpace, 0x08},    {GDK_KEY_Tab, 0x09},
    {GDK_KEY_ISO_Left_Tab, 0x09}, {GDK_KEY_Clear, 0x0C},
    {GDK_KEY_Return, 0x0D},       {GDK_KEY_KP_Enter, 0x0D},
    {GDK_KEY_ISO_Enter, 0x0D},    {GDK_KEY_Shift_L, 0x10},
    {GDK_KEY_Shift_R, 0x10},      {GDK_KEY_Control_L, 0x11},
    {GDK_KEY_Control_R, 0x11},    {GDK_KEY_Alt_L, 0x12},
    {GDK_KEY_Alt_R, 0x12},        {GDK_KEY_ISO_Level3_Shift, 0x12},
    {GDK_KEY_Meta_L, 0x12},       {GDK_KEY_Meta_R, 0x12},
    {GDK_KEY_Pause, 0x13},        {GDK_KEY_Caps_Lock, 0x14},
    {GDK_KEY_Escape, 0x1B},       {GDK_KEY_space, 0x20},
    {GDK_KEY_Page_Up, 0x21},      {GDK_KEY_KP_Page_Up, 0x21},
    {GDK_KEY_Page_Down, 0x22},    {GDK_KEY_KP_Page_Down, 0x22},
    {GDK_KEY_End, 0x23},          {GDK_KEY_KP_End, 0x23},
    {GDK_KEY_Home, 0x24},         {GDK_KEY_KP_Home, 0x24},
    {GDK_KEY_Left, 0x25},         {GDK_KEY_KP_Left, 0x25},
    {GDK_KEY_Up, 0x26},           {GDK_KEY_KP_Up, 0x26},
    {GDK_KEY_Right, 0x27},        {GDK_KEY_KP_Right, 0x27},
    {GDK_KEY_Down, 0x28},         {GDK_KEY_KP_Down, 0x28},
    {GDK_KEY_Print, 0x2C},        {GDK_KEY_Insert, 0x2D},
    {GDK_KEY_KP_Insert, 0x2D},    {GDK_KEY_Delete, 0x2E},
    {GDK_KEY_KP_Delete, 0x2E},    {GDK_KEY_Super_L, 0x5B},
    {GDK_KEY_Super_R, 0x5C},      {GDK_KEY_Menu, 0x5D},
    {GDK_KEY_KP_Multiply, 0x6A},  {GDK_KEY_KP_Add, 0x6B},
    {GDK_KEY_KP_Separator, 0x6C}, {GDK_KEY_KP_Subtract, 0x6D},
    {GDK_KEY_KP_Decimal, 0x6E},   {GDK_KEY_KP_Divide, 0x6F},
    {GDK_KEY_Num_Lock, 0x90},     {GDK_KEY_Scroll_Lock, 0x91},
    {GDK_KEY_semicolon, 0xBA},    {GDK_KEY_colon, 0xBA},
    {GDK_KEY_equal, 0xBB},        {GDK_KEY_plus, 0xBB},
    {GDK_KEY_comma, 0xBC},        {GDK_KEY_less, 0xBC},
    {GDK_KEY_minus, 0xBD},        {GDK_KEY_underscore, 0xBD},
    {GDK_KEY_period, 0xBE},       {GDK_KEY_greater, 0xBE},
    {GDK_KEY_slash, 0xBF},        {GDK_KEY_question, 0xBF},
    {GDK_KEY_grave, 0xC0},        {GDK_KEY_asciitilde, 0xC0},
    {GDK_KEY_bracketleft, 0xDB},  {GDK_KEY_braceleft, 0xDB},
    {GDK_KEY_backslash, 0xDC},    {GDK_KEY_bar, 0xDC},
    {GDK_KEY_bracketright, 0xDD}, {GDK_KEY_braceright, 0xDD},
    {GDK_KEY_apostrophe, 0xDE},   {GDK_KEY_quotedbl, 0xDE},
};

}  // namespace

int VirtualKeyFromKeyval(unsigned keyval) {
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return int('A' + (keyval - GDK_KEY_a));
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return int('A' + (keyval - GDK_KEY_A));
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return int('0' + (keyval - GDK_KEY_0));
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) return int(0x60 + (keyval - GDK_KEY_KP_0));
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24) return int(0x70 + (keyval - GDK_KEY_F1));
  for (const KeyPair& k : kKeys)
    if (k.keyval == keyval) return k.vk;
  return 0;
}

namespace {
bool IsKeypad(guint keyval) {
  return keyval >= GDK_KEY_KP_Space && keyval <= GDK_KEY_KP_9;
}
}  // namespace

int VirtualKeyOf(const GdkEventKey& k) {
  const int vk = VirtualKeyFromKeyval(k.keyval);
  if (IsKeypad(k.keyval) || (vk != 0 && gdk_keyval_to_unicode(k.keyval) == 0)) return vk;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(k.window));
  guint base = 0;
  if (gdk_keymap_translate_keyboard_state(keymap, k.hardware_keycode, GdkModifierType(0), 0, &base,
                                          nullptr, nullptr, nullptr))
    if (const int baseVk = VirtualKeyFromKeyval(base)) return baseVk;
  return vk;
}

KeyInput KeyInputOf(const GdkEventKey& k) {
  KeyInput key;
  key.virtualKey = VirtualKeyOf(k);
  key.down = k.type == GDK_KEY_PRESS;
  key.alt = (k.state & GDK_MOD1_MASK) != 0;
  // X key codes are the keyboard's scan codes plus 8.
  key.scanCode = k.hardware_keycode >= 8 ? k.hardware_keycode - 8 : 0;
  return key;
}

int SidedVirtualKeyFromKeyval(unsigned keyval) {
  switch (keyval) {
    case GDK_KEY_Shift_L:
      return 0xA0;
    case GDK_KEY_Shift_R:
      return 0xA1;
    case GDK_KEY_Control_L:
      return 0xA2;
    case GDK_KEY_Control_R:
      return 0xA3;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Meta_L:
      return 0xA4;
    case GDK_KEY_Alt_R:
    case GDK_KEY_Meta_R:
    case GDK_KEY_ISO_Level3_Shift:
      return 0xA5;
    default:
      return 0;
  }
}

}  // namespace ui::gtk
