#include "EnterForm/LaunchHandoff.h"

#include "EnterForm/EnterForm.h"
#include "GameForm/GameForm.h"
#include "ui/Application.h"
#include "ui/Exception.h"
#include "ui/System.h"

namespace {
// The game address a navigation hands over, as the game window receives it.
std::optional<String> GameAddressOf(const OleVariant& url) {
  const auto cut = enterform::HandoffAddress(ChannelId, ToAnsi(url.ToString()));
  if (!cut) return std::nullopt;
  return FromAnsi(*cut);
}
}  // namespace

void TForm1::RefuseGameAddress(const String& address) {
  Application->ShowException(Exception("登录页面给出的游戏地址“" +
                                       enterform::ShortenForMessage(address) +
                                       "”不是网页地址，游戏没有启动。请重新登录，或联系客服。"));
}

void TForm1::LeaveForGame(bool showGameFirst) {
  if (ChannelId == 1) {
    WebBrowser1->Stop();
    if (showGameFirst) {
      Form2->Show();
      Hide();
    } else {
      Hide();
      Form2->Show();
    }
    return;
  }
  // The hidden launcher keeps an empty page rather than the hand-off address.
  WebBrowser1->Navigate("about:blank");
  WebBrowser1->Stop();
  Hide();
  Form2->Show();
}

void TForm1::WebBrowser1BeforeNavigate2(TObject*, const OleVariant&, OleVariant& URL,
                                        OleVariant& Flags, OleVariant& TargetFrameName,
                                        OleVariant& PostData, OleVariant& Headers, bool& Cancel) {
  const auto game = GameAddressOf(URL);
  if (!game) return;
  if (!enterform::IsGameAddress(*game)) {
    Cancel = true;
    RefuseGameAddress(*game);
    return;
  }
  LeaveForGame(true);
  // Our own copy of the address: the event's URL is the browser's, not ours to rewrite.
  Form2->OpenGame(ChannelId, *game,
                  TForm2::CaughtNavigation{Flags, TargetFrameName, PostData, Headers});
}

void TForm1::WebBrowser1NavigateComplete2(TObject*, const OleVariant&, const OleVariant& URL) {
  const auto game = GameAddressOf(URL);
  if (!game) return;
  if (!enterform::IsGameAddress(*game)) {
    RefuseGameAddress(*game);
    return;
  }
  LeaveForGame(false);
  Form2->OpenGame(ChannelId, *game);
}
