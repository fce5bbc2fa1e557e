#pragma once
// What a window class may ask of its native window when it is made (TWinControl::CreateParams)
// and the state a form is in: the few backend types the window classes need.
#include "ui/Messages.h"
#include "ui/Types.h"

namespace ui {

// Minimised or not; a form is never maximised by the window system here.
enum class TWindowState { wsNormal, wsMinimized };

enum class NativeKind { Form, Panel, Edit, Button, CheckBox, ListBox, Browser };

struct NativeStyle {
  explicit NativeStyle(NativeKind k = NativeKind::Panel) : kind(k) {}
  NativeKind kind;
  // Forms: no system border and caption.
  bool borderless = false;
  // Forms: a fixed dialog frame with a caption and close button.
  bool dialogFrame = false;
  // Forms: a taskbar button of its own (the main form's is the application's button).
  bool appWindow = false;
  // Forms: owned by the main form (no taskbar button of its own).
  NativeHandle owner = nullptr;
  // Forms: the size the user may shrink the window to, 0 for none.
  TSize minSize;
};

}  // namespace ui
