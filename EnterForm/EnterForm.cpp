#include "EnterForm/EnterForm.h"

#include "browser/MessageFilter.h"
#include "browser/PageStyle.h"
#include "channel/BuildChannel.h"
#include "channel/ChannelTable.h"
#include "controls/HitTest.h"
#include "designed/Form1.h"
#include "ui/Application.h"
#include "ui/FormLoader.h"
#include "ui/System.h"
#include "update/SelfUpdate.h"

int ChannelId = 0;
TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {
  LoadDesignedForm<designed::Form1Design>(*this);
  // The address box starts on a real login page so a tester only has to press the button.
  if (const shell::ChannelEntry* ten = shell::FindChannel(10)) Edit1->SetText(ten->loginUrl);
  ChannelId = shell::BuildChannel();
}

void TForm1::FormCreate(TObject*) {
  Application->OnMessage = [this](TMsg& msg, bool& handled) { AEMessage(msg, handled); };
  WebBrowser1->Navigate("about:blank");
  Edit1->Hide();
  Button1->Hide();
  if (ChannelId == 0) {
    WebBrowser1->Navigate("about:blank");
    Edit1->Show();
    Button1->Show();
  } else if (ChannelId == 1) {
    WebBrowser1->Navigate(shell::FindChannel(1)->loginUrl);
    WebBrowser1->SetLeft(Scaled(-1000));
  } else if (const shell::ChannelEntry* channel = shell::FindChannel(ChannelId)) {
    WebBrowser1->Navigate(channel->loginUrl);
  }
}

void TForm1::Button1Click(TObject*) {
  WebBrowser1->Navigate(Edit1->Text());
}

void TForm1::Image1Click(TObject*) {}

void TForm1::LauncherExit() {
  Close();
  Application->Destroying();
}

void TForm1::GraphicControl11Click(TObject*) {
  LauncherExit();
}
void TForm1::SpeedButton1Click(TObject*) {
  LauncherExit();
}
void TForm1::BitBtn1Click(TObject*) {
  LauncherExit();
}

void TForm1::WebBrowser1DocumentComplete(TObject*, const OleVariant&, const OleVariant&) {
  if (WebBrowser1->Busy()) return;
  WebBrowser1->StylePage(browser::ScrollbarsHidden(), RaisePageError);
  WebBrowser1->SetLeft(Scaled(-3));
  shell::SelfUpdateLoginPageCompleted();
}

void TForm1::WebBrowser1DownloadComplete(TObject*) {
  // A page that cannot be styled yet is styled again when its document completes.
  if (!WebBrowser1->Busy())
    WebBrowser1->StylePage(browser::ScrollbarsHidden(), [](const PageAnswer&) {});
}

void TForm1::WebBrowser1TitleChange(TObject*, const String&) {}

void TForm1::WndProc(TMessage& Message) {
  // Closed by the system (Alt+F4, the taskbar): the same way out as the close button.
  if (Message.Msg == WM_CLOSE) {
    LauncherExit();
    return;
  }
  if (Message.Msg == WM_NCHITTEST) {
    const auto code =
        controls::LauncherHitTest(LoSigned(Message.LParam), HiSigned(Message.LParam),
                                  {Left(), Top(), Width(), Height()}, PixelsPerInch());
    if (code) {
      Message.Result = *code;
      return;
    }
  }
  TForm::WndProc(Message);
}

void TForm1::AEMessage(TMsg& Msg, bool& Handled) {
  if (browser::IsNewWindowKey(Msg.message, Msg.wParam, Msg.lParam, GetKeyState(VK_CONTROL) < 0))
    Handled = true;
  switch (Msg.message) {
    case WM_CONTEXTMENU:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      if (IsChild(WebBrowser1->Handle(), Msg.hwnd)) Handled = true;
      break;
    default:
      break;
  }
}
