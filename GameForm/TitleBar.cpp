// The title bar's texture, laid over the panel after each of its paints.
#include "GameForm/GameForm.h"
#include "GameForm/TitleTiling.h"
#include "ui/ControlCanvas.h"
#include "ui/System.h"

void TForm2::TitleBarWndProc(TMessage& Message) {
  FOldPanelWndProc(Message);
  if (Message.Msg != WM_PAINT) return;
  // No rate limit: the panel has just painted itself plain, and a skipped tiling would leave
  // the bar plain until its next paint.
  FLastTitlePaintTick = std::int32_t(GetTickCount());
  TileTitleBar();
}

void TForm2::TileTitleBar() {
  TControlCanvas canvas(*Panel1);
  TBitmap tile;
  tile.LoadFromResourceName("Bitmap_1");
  canvas.Brush.Bitmap = &tile;
  // The tile is drawn at its designed size times the layout's scale.
  for (const gameform::TileRect& r :
       gameform::TitleTiles(float(Scaled(tile.Width())), float(Panel1->ClientWidth()), Scaled(30)))
    canvas.FillRect({r.Left, r.Top, r.Right, r.Bottom});
  DrawMuteMark(canvas);
}
