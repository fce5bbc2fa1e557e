// The player's mute: F7 and "静音" turn the game's sound off and on again. It is kept in the
// player's settings and applied at start, before any page (shell/Startup.cpp). Putting the
// game away (GameForm/PutAway) silences it on top and gives this choice back.
#include "GameForm/GameForm.h"
#include "settings/PlayerSettings.h"
#include "ui/Canvas.h"
#include "ui/System.h"

void TForm2::N8Click(TObject*) {
  settings::Values values = settings::Player().Get();
  values.muted = !values.muted;
  SetAudioMuted(values.muted);
  settings::Player().Set(values);
  ShowMute();
}

void TForm2::ShowMute() {
  N8->Checked = settings::Player().Get().muted;
  Panel1->Invalidate();
}

void TForm2::DrawMuteMark(TCanvas& canvas) {
  if (!settings::Player().Get().muted) return;
  // The word on a dark badge left of the buttons, in the title's own font and colour.
  static const String kMuted = "静音";
  canvas.Font = Label1->Font();
  const TSize extent = canvas.TextExtent(kMuted);
  const int pad = Scaled(4);
  const int left = Panel3->Left() - extent.cx - 2 * pad - Scaled(6);
  const int top = (Panel1->ClientHeight() - extent.cy) / 2;
  canvas.Brush.Bitmap = nullptr;
  canvas.Brush.Style = TBrushStyle::bsSolid;
  canvas.Brush.Color = clBlack;
  canvas.FillRect({left, top - Scaled(2), left + extent.cx + 2 * pad, top + extent.cy + Scaled(2)});
  canvas.Brush.Style = TBrushStyle::bsClear;
  canvas.TextOut(left + pad, top, kMuted);
}
