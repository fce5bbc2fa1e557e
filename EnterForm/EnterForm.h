#pragma once
// The launcher: the first window, hosting the channel's login page.
#include "controls/MyImage.h"
#include "ui/Form.h"
#include "ui/StdCtrls.h"
#include "ui/WebBrowser.h"

using namespace ui;
using controls::TGraphicControl1;

// The channel this executable serves; set once, by the launcher's constructor.
extern int ChannelId;

class TForm1 : public TForm {
 public:
  TImage* Image1 = nullptr;
  TWebBrowser* WebBrowser1 = nullptr;
  TPanel* Panel1 = nullptr;
  TPanel* Panel_CloseBtn = nullptr;
  TGraphicControl1* GraphicControl11 = nullptr;
  TGraphicControl1* GraphicControl12 = nullptr;
  TPanel* Btn_YXGW_Panel = nullptr;
  TPanel* Btn_KSCZ_Panel = nullptr;
  TGraphicControl1* GraphicControl13 = nullptr;
  TPanel* Panel2 = nullptr;
  TGraphicControl1* GraphicControl14 = nullptr;
  TPanel* Panel3 = nullptr;
  TGraphicControl1* GraphicControl15 = nullptr;
  TEdit* Edit1 = nullptr;
  TButton* Button1 = nullptr;
  TLabel* Label1 = nullptr;

  explicit TForm1(TComponent* Owner);

  void FormCreate(TObject* Sender);
  void Button1Click(TObject* Sender);
  void Image1Click(TObject* Sender);
  void GraphicControl11Click(TObject* Sender);
  void SpeedButton1Click(TObject* Sender);
  void BitBtn1Click(TObject* Sender);
  void GraphicControl1Click(TObject* Sender);
  void GraphicControl13Click(TObject* Sender);
  void GraphicControl14Click(TObject* Sender);
  void GraphicControl15Click(TObject* Sender);
  void WebBrowser1BeforeNavigate2(TObject* ASender, const OleVariant& pDisp, OleVariant& URL,
                                  OleVariant& Flags, OleVariant& TargetFrameName,
                                  OleVariant& PostData, OleVariant& Headers, bool& Cancel);
  void WebBrowser1NavigateComplete2(TObject* ASender, const OleVariant& pDisp,
                                    const OleVariant& URL);
  void WebBrowser1DocumentComplete(TObject* ASender, const OleVariant& pDisp,
                                   const OleVariant& URL);
  void WebBrowser1DownloadComplete(TObject* ASender);
  void WebBrowser1TitleChange(TObject* ASender, const String& Text);
  void AEMessage(TMsg& Msg, bool& Handled);
  // Runs a script in the window of the document the browser holds; nothing without one.
  void RunPageScript(const String& script);

  void WndProc(TMessage& Message) override;

 private:
  void LauncherExit();
  // Hides the launcher and shows the game window; on channel 1 the before-navigation hand-off
  // shows the game window first.
  void LeaveForGame(bool showGameFirst);
  // One standard error message naming an address that may not reach the game window.
  void RefuseGameAddress(const String& address);
};

extern TForm1* Form1;
