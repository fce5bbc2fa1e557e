#pragma once
// The game window: borderless and resizable, created hidden at start-up and shown when the
// launcher hands a game over.
#include <cstdint>
#include <optional>

#include "GameForm/PutAway.h"
#include "GameForm/ScreenshotSave.h"
#include "controls/MyImage.h"
#include "settings/SettingsText.h"
#include "ui/Form.h"
#include "ui/Menus.h"
#include "ui/Monitor.h"
#include "ui/StdCtrls.h"
#include "ui/Timer.h"
#include "ui/TrayIcon.h"
#include "ui/WebBrowser.h"

using namespace ui;

class TForm2 : public TForm {
 public:
  TPanel* Panel1 = nullptr;
  TPanel* Panel2 = nullptr;
  TWebBrowser* WebBrowser1 = nullptr;
  controls::TGraphicControl1* GraphicControl11 = nullptr;
  controls::TGraphicControl1* GraphicControl12 = nullptr;
  TPanel* Panel3 = nullptr;
  controls::TGraphicControl1* GraphicControl13 = nullptr;
  controls::TGraphicControl1* GraphicControl14 = nullptr;
  controls::TGraphicControl1* GraphicControl15 = nullptr;
  TImage* Image1 = nullptr;
  TPanel* Panel4 = nullptr;
  TLabel* Label1 = nullptr;
  TImage* Image2 = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* N1 = nullptr;
  TMenuItem* N2 = nullptr;
  TMenuItem* N3 = nullptr;
  TMenuItem* N4 = nullptr;
  TMenuItem* N5 = nullptr;
  TTrayIcon* TrayIcon1 = nullptr;
  TPopupMenu* PopupMenu2 = nullptr;
  TMenuItem* N6 = nullptr;
  TMenuItem* N7 = nullptr;
  TMenuItem* N8 = nullptr;
  TMenuItem* N9 = nullptr;
  TMenuItem* N10 = nullptr;
  TMenuItem* N11 = nullptr;
  TMenuItem* N12 = nullptr;
  TMenuItem* N13 = nullptr;
  TMenuItem* N14 = nullptr;

  // ---- screenshot: F2, "截图" and "打开截图文件夹" (GameForm/Screenshot.cpp) ----
  TMenuItem* N15 = nullptr;
  TMenuItem* N16 = nullptr;
  // "截图" and F2: the page area as a picture, on the clipboard and in the pictures folder.
  void N15Click(TObject* Sender);
  // "打开截图文件夹": the folder the pictures go to, in the system's file manager.
  void N16Click(TObject* Sender);
  // Returns once every picture taken so far is written or given up; what became of them then
  // waits for the message loop.
  void FinishScreenshots() { FShots.Finish(); }
  // ---- end screenshot ----

  explicit TForm2(TComponent* Owner);

  void FormCreate(TObject* Sender);
  void FormResize(TObject* Sender);
  void Panel1Enter(TObject* Sender);
  void Panel1DblClick(TObject* Sender);
  void Panel1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void GraphicControl12Click(TObject* Sender);
  void GraphicControl13Click(TObject* Sender);
  void GraphicControl14Click(TObject* Sender);
  void GraphicControl15Click(TObject* Sender);
  void N1Click(TObject* Sender);
  void N2Click(TObject* Sender);
  void N3Click(TObject* Sender);
  void N4Click(TObject* Sender);
  void TrayIcon1Click(TObject* Sender);
  // "静音" and F7: the game's sound off and on again, kept for the next start.
  void N8Click(TObject* Sender);
  // "缩放": the zoom its item names (GameForm/PageZoom.cpp).
  void ZoomItemClick(TObject* Sender);
  // The close button and both "退出" menu items: the process ends here with exit code 0.
  void GraphicControl11Click(TObject* Sender);
  void N5Click(TObject* Sender);
  void N6Click(TObject* Sender);
  void WebBrowser1DocumentComplete(TObject* Sender, const OleVariant& pDisp, const OleVariant& URL);
  void WebBrowser1DownloadComplete(TObject* Sender);
  void AEMessage(TMsg& Msg, bool& Handled);

  // The request of a navigation the launcher caught before it left, passed on unchanged.
  struct CaughtNavigation {
    OleVariant flags, targetFrameName, postData, headers;
  };
  // The launcher's hand-off: the game address with the caught navigation's request, or the
  // address alone once the navigation has completed.
  void OpenGame(int channel, const String& url,
                const std::optional<CaughtNavigation>& caught = std::nullopt);
  // Navigates the game browser to where it is, with the address alone.
  void RefreshGame();
  // 0 restore (80 % of the work area, centred), 1 maximise (the work area), 2 toggle.
  void ApplyWindowMode(std::int32_t mode);
  // Lays the browser over its panel with 3 pixels to spare on every side.
  void FitBrowser();
  // Panel1's window procedure while the window lives: the panel's own, then the tiling.
  void TitleBarWndProc(TMessage& Message);

  void WndProc(TMessage& Message) override;
  // The first show opens the window where the player left it, when that is still on a monitor.
  void SetVisible(bool visible) override;

  // Read-only views of the window's state, for its owner and tests.
  bool GameStarted() const { return FGameStarted; }
  bool GameShown() const { return FGameShown; }
  bool Maximized() const { return FMaximized; }
  int Channel() const { return FChannel; }

 protected:
  NativeStyle CreateParams() override;

 private:
  [[noreturn]] void GameExit();
  void TileTitleBar();
  // The player's mute, shown in the menu and the title bar (GameForm/Sound.cpp).
  void ShowMute();
  void DrawMuteMark(TCanvas& canvas);
  // The page zoom: Ctrl keys and Ctrl+wheel step it, kept for the next start and sent to the
  // browser for every load (GameForm/PageZoom.cpp).
  bool ZoomKey(const TMsg& msg);
  void SetZoom(int percent);
  void ShowZoom();

  // ---- screenshot (GameForm/Screenshot.cpp) ----
  void TakeScreenshot();
  void ScreenshotTaken(Pixels picture, const LocalTime& takenAt);
  void ScreenshotSaved(const gameform::ShotResult& result);
  void ShowScreenshotError(const String& text);
  // The page's title in Label1; while the title bar says a picture was saved it comes after.
  void ShowPageTitle(const String& title);
  // The title bar says "截图已保存" for a while (FShotNotice), then what it said before.
  void ShowScreenshotSaved(const String& fileName);
  OneShotTimer FShotNotice;
  String FTitleUnderNotice;
  bool FTitleHiddenUnderNotice = false;
  // Pictures are encoded and written off the loop, one after another.
  gameform::PictureSaver FShots;
  // ---- end screenshot ----

  // Where the player left the window (GameForm/KeptPlace.cpp).
  struct Place {
    settings::WindowPlace restored;
    bool maximized = false;
    bool operator==(const Place&) const = default;
  };
  // The monitor the kept place opens on, if it is still there.
  std::optional<MonitorArea> KeptMonitor() const;
  void OpenWhereLeft(const MonitorArea& monitor);
  // From the hand-off on, what the player does to the window is kept.
  void StartKeepingPlace();
  // A move or resize ended, the mode changed or the window closes: kept when it changed.
  void KeepPlace();
  // "重置窗口": the window opens as it does when nothing is kept.
  void ForgetPlace();
  Place CurrentPlace() const;
  bool FPlacedOnce = false;
  bool FKeepingPlace = false;
  // The restored rectangle, also while maximised.
  settings::WindowPlace FRestoredPlace;
  // Where the hand-off left it: a window the player never touched is not written down.
  Place FOpenedAt;

  // F9, "隐藏/显示", the notification-area icon and the boss key; made once the form's
  // components exist.
  std::optional<gameform::PutAway> FPutAway;
  // The browser has an in-place active object; once found, kept for the run.
  bool FActiveObject = false;

  TWndMethod FOldPanelWndProc;
  std::int32_t FLastTitlePaintTick = 0;
  bool FMaximized = false;
  bool FGameStarted = false;
  bool FGameShown = false;
  std::int32_t FWorkWidth = 0;
  std::int32_t FWorkHeight = 0;
  // The work area's origin: the restored and maximised window stay inside the work area also
  // when a taskbar sits at the left or top.
  std::int32_t FWorkLeft = 0;
  std::int32_t FWorkTop = 0;
  float FRestoreScale = 0;
  std::int32_t FChannel = 0;
};

extern TForm2* Form2;
