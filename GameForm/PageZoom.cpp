// The game page's zoom: Ctrl+wheel, Ctrl+= / Ctrl++ / Ctrl+- (main keys and keypad) step it
// through the zoom steps, Ctrl+0 goes back to 100 %, "缩放" picks one. Only these keys are taken
// from the page. The zoom multiplies the display's own and is kept in the player's settings.
#include <string>

#include "GameForm/GameForm.h"
#include "GameForm/ZoomRules.h"
#include "settings/PlayerSettings.h"
#include "ui/System.h"

bool TForm2::ZoomKey(const TMsg& msg) {
  const int zoom = settings::Player().Get().zoom;
  if (msg.message == WM_MOUSEWHEEL) {
    // Where the wheel reaches the application's hook (Win32); the engine's own zoom never runs.
    if (GetKeyState(VK_CONTROL) >= 0) return false;
    // The wheel's turn is the high word of wParam, signed.
    const auto delta = std::int16_t((msg.wParam >> 16) & 0xFFFF);
    if (delta != 0) SetZoom(settings::ZoomStep(zoom, delta > 0 ? 1 : -1));
    return true;
  }
  if (msg.message != WM_KEYDOWN) return false;
  const auto action =
      gameform::ZoomKeyAction(msg.wParam, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0);
  if (!action) return false;
  switch (*action) {
    case gameform::ZoomAction::In:
      SetZoom(settings::ZoomStep(zoom, 1));
      break;
    case gameform::ZoomAction::Out:
      SetZoom(settings::ZoomStep(zoom, -1));
      break;
    case gameform::ZoomAction::Reset:
      SetZoom(100);
      break;
  }
  return true;
}

void TForm2::SetZoom(int percent) {
  settings::Values values = settings::Player().Get();
  values.zoom = percent;
  settings::Player().Set(values);
  ShowZoom();
}

void TForm2::ShowZoom() {
  const int zoom = settings::Player().Get().zoom;
  WebBrowser1->SetPageZoom(zoom);
  for (TMenuItem* item : N9->Items()) item->Checked = item->Caption == std::to_string(zoom) + "%";
}

void TForm2::ZoomItemClick(TObject* Sender) {
  const auto* item = dynamic_cast<const TMenuItem*>(Sender);
  if (!item) return;
  SetZoom(std::stoi(item->Caption));
}
