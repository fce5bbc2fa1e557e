#include "GameForm/GameForm.h"

#include "CleanCache/CleanCache.h"
#include "GameForm/Placement.h"
#include "GameForm/WindowMode.h"
#include "browser/MessageFilter.h"
#include "controls/HitTest.h"
#include "designed/Form2.h"
#include "settings/PlayerSettings.h"
#include "ui/Application.h"
#include "ui/FormLoader.h"
#include "ui/System.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(TComponent* Owner) : TForm(Owner) {
  LoadDesignedForm<designed::Form2Design>(*this);
  FPutAway.emplace(*this, *TrayIcon1);
  FOldPanelWndProc = Panel1->WindowProc;
  Panel1->WindowProc = [this](TMessage& m) { TitleBarWndProc(m); };
  FLastTitlePaintTick = 0;
  FGameStarted = false;
  FGameShown = false;
}

NativeStyle TForm2::CreateParams() {
  NativeStyle params = TForm::CreateParams();
  // A taskbar button of its own and no owner: the hidden launcher must not take it along.
  params.appWindow = true;
  params.owner = nullptr;
  return params;
}

void TForm2::FormCreate(TObject*) {
  Application->OnMessage = [this](TMsg& msg, bool& handled) { AEMessage(msg, handled); };
  FMaximized = false;
  const TRect area = WorkArea();
  const TSize screen = ScreenSize();
  const gameform::WorkRect work = gameform::UsableWorkArea(
      {area.Left, area.Top, area.Width(), area.Height()}, screen.cx, screen.cy);
  FWorkLeft = work.Left;
  FWorkTop = work.Top;
  FWorkWidth = work.Width;
  FWorkHeight = work.Height;
  FRestoreScale = 0.8f;
  SetWidth(gameform::RestoredExtent(FWorkWidth, FRestoreScale));
  SetHeight(gameform::RestoredExtent(FWorkHeight, FRestoreScale));
  GraphicControl15->Hide();
  ShowMute();
  // Before the first load: the page is laid out at the player's zoom from the start.
  ShowZoom();
  WebBrowser1->OnZoomWheel = [this](int steps) {
    SetZoom(settings::ZoomStep(settings::Player().Get().zoom, steps));
  };
  WebBrowser1->SetBrowserVisible(false);
  // The game's keep-alive and automatic battles run on its timers, also while put away.
  WebBrowser1->SetRunsWhileHidden(true);
  WebBrowser1->Navigate("about:blank");
}

void TForm2::ApplyWindowMode(std::int32_t mode) {
  switch (gameform::ActionForMode(mode, FMaximized)) {
    case gameform::ModeAction::Restore:
      FMaximized = false;
      SetWidth(gameform::RestoredExtent(FWorkWidth, FRestoreScale));
      SetHeight(gameform::RestoredExtent(FWorkHeight, FRestoreScale));
      // Read back: the size constraints may have raised what was set.
      SetLeft(gameform::CentredOrigin(FWorkLeft, FWorkWidth, Width()));
      SetTop(gameform::CentredOrigin(FWorkTop, FWorkHeight, Height()));
      break;
    case gameform::ModeAction::Maximize:
      FMaximized = true;
      SetWidth(FWorkWidth);
      SetHeight(FWorkHeight);
      SetLeft(FWorkLeft);
      SetTop(FWorkTop);
      break;
    case gameform::ModeAction::None:
      break;
  }
  GraphicControl12->SetVisible(!FMaximized);
  GraphicControl15->SetVisible(FMaximized);
  WebBrowser1->SetHeight(Panel2->Height() + Scaled(6));
  WebBrowser1->SetWidth(Panel2->Width() + Scaled(6));
  KeepPlace();
}

void TForm2::FitBrowser() {
  WebBrowser1->SetTop(Scaled(-3));
  WebBrowser1->SetLeft(Scaled(-3));
  WebBrowser1->SetHeight(Panel2->Height() + Scaled(6));
  WebBrowser1->SetWidth(Panel2->Width() + Scaled(6));
}

void TForm2::FormResize(TObject*) {
  Repaint();
  FitBrowser();
}

void TForm2::Panel1Enter(TObject*) {
  FitBrowser();
}

void TForm2::Panel1DblClick(TObject*) {
  ApplyWindowMode(2);
}

void TForm2::GraphicControl12Click(TObject*) {
  ApplyWindowMode(1);
}

void TForm2::GraphicControl15Click(TObject*) {
  ApplyWindowMode(0);
}

void TForm2::GraphicControl13Click(TObject*) {
  SetWindowState(TWindowState::wsMinimized);
}

void TForm2::GraphicControl14Click(TObject*) {
  // Placed from the minimise button, as the menu has always opened.
  const TPoint origin = GraphicControl13->ClientToScreen({0, 0});
  const gameform::Point at = gameform::MenuOrigin({origin.X, origin.Y}, PixelsPerInch());
  PopupMenu1->Popup(at.X, at.Y);
}

void TForm2::N1Click(TObject*) {
  RefreshGame();
}

void TForm2::N2Click(TObject*) {
  FPutAway->Toggle();
}

void TForm2::N3Click(TObject*) {
  const gameform::Point at = gameform::CacheDialogOrigin(Left(), Top(), Width(), PixelsPerInch());
  Form3->SetLeft(at.X);
  Form3->SetTop(at.Y);
  Form3->ShowModal();
}

void TForm2::N4Click(TObject*) {
  FKeepingPlace = false;
  ApplyWindowMode(0);
  FKeepingPlace = FGameStarted;
  ForgetPlace();
}

void TForm2::TrayIcon1Click(TObject*) {
  FPutAway->IconClicked();
}

void TForm2::WndProc(TMessage& Message) {
  // Alt+F4, the taskbar's or the window manager's close: the launcher is hidden for good, so a
  // game window that merely hid would leave the client running with nothing to show for it.
  if (Message.Msg == WM_CLOSE) GameExit();
  if (Message.Msg == WM_EXITSIZEMOVE) KeepPlace();
  if (Message.Msg == WM_NCHITTEST) {
    const auto code = controls::GameWindowHitTest(
        LoSigned(Message.LParam), HiSigned(Message.LParam), {Left(), Top(), Width(), Height()},
        FMaximized, PixelsPerInch());
    if (code) {
      Message.Result = *code;
      return;
    }
  }
  TForm::WndProc(Message);
}

void TForm2::Panel1MouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  // A maximised window stays where it is: dragging it would move it off the work area while
  // FMaximized still said it filled it.
  if (FMaximized) return;
  if (Button != TMouseButton::mbLeft) return;
  // The pressed button has given the panel the mouse capture; the system's move loop needs it
  // released to follow the mouse.
  ReleaseCapture();
  // The system's move loop, as if the caption had been pressed; returns on release.
  Perform(WM_SYSCOMMAND, std::uintptr_t(SC_MOVE) + HTCAPTION, 0);
}

void TForm2::AEMessage(TMsg& Msg, bool& Handled) {
  const bool inGameWindow = Msg.hwnd == Handle() || IsChild(Handle(), Msg.hwnd);
  if (inGameWindow && ZoomKey(Msg)) {
    Handled = true;
    return;
  }
  if (Msg.message != WM_KEYDOWN) return;
  // A new browser window would escape the client: the key never reaches the game page.
  // F7 is the client's, never the page's (where it would turn on caret browsing).
  if (inGameWindow && Msg.wParam == VK_F7) {
    N8Click(this);
    Handled = true;
    return;
  }
  // ---- screenshot: F2 is the client's too; a held F2's repeats take no more pictures ----
  if (inGameWindow && Msg.wParam == VK_F2) {
    if (gameform::IsScreenshotPress(Msg.message, Msg.wParam, Msg.lParam)) TakeScreenshot();
    Handled = true;
    return;
  }
  // ---- end screenshot ----
  if (inGameWindow &&
      browser::IsNewWindowKey(Msg.message, Msg.wParam, Msg.lParam, GetKeyState(VK_CONTROL) < 0)) {
    Handled = true;
    return;
  }
  Handled = DialogMessage(WebBrowser1->Handle(), Msg);
  if (Handled && !WebBrowser1->Busy()) {
    if (!FActiveObject) FActiveObject = WebBrowser1->HasActiveObject();
    if (FActiveObject && browser::MayTranslateAccelerator(Msg.wParam))
      WebBrowser1->TranslateAccel(Msg);
  }
  if (FPutAway->KeyDown(Msg.wParam)) {
    Handled = true;
    return;
  }
  const browser::KeyOutcome outcome = browser::GlobalKeyOf(Msg.wParam, Handled);
  if (outcome.action == browser::GlobalKey::Refresh) RefreshGame();
  Handled = outcome.handled;
}

void TForm2::GameExit() {
  KeepPlace();
  // Screenshot: the process ends without destructors, so a picture being written is finished.
  FShots.Finish();
  FPutAway->LeaveNothingBehind();
  Close();
  Application->Destroying();
  // The hidden launcher is still the main form: end the process rather than the loop.
  ExitProcess(0);
}

void TForm2::GraphicControl11Click(TObject*) {
  GameExit();
}
void TForm2::N5Click(TObject*) {
  GameExit();
}
void TForm2::N6Click(TObject*) {
  GameExit();
}
