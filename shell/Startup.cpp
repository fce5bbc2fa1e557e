#include "shell/Startup.h"

#include "CleanCache/CleanCache.h"
#include "EnterForm/EnterForm.h"
#include "GameForm/GameForm.h"
#include "channel/BuildChannel.h"
#include "controls/MyImage.h"
#include "controls/XMultiImageBtn.h"
#include "settings/PlayerSettings.h"
#include "ui/Application.h"
#include "ui/Exception.h"
#include "ui/FormLoader.h"
#include "ui/System.h"
#include "update/SelfUpdate.h"

namespace shell {

const char kUnexpectedStop[] = "客户端遇到意外错误，已经停止。请重新打开客户端。";

void RegisterControls() {
  ui::RegisterControlClass<controls::TGraphicControl1>("TGraphicControl1");
  ui::RegisterControlClass<controls::XMultiImageBtn>("XMultiImageBtn");
}

void StartClient() {
  // Before any window: what the player chose must hold from the first page on.
  settings::OpenPlayerSettings(BuildChannel());
  Application->Initialize();
  // Muted before any browser control exists, so that no page makes a sound first. Not
  // unmuted otherwise: the system may keep a mute of the player's own from the last run.
  if (settings::Player().Get().muted) ui::SetAudioMuted(true);
  Application->MainFormOnTaskBar = true;
  Application->CreateForm(Form1);
  Application->CreateForm(Form3);
  Application->CreateForm(Form2);
}

int RunClient() {
  ui::TApplication application;
  RegisterControls();
  // Whatever ends the loop, nothing of the update outlives the application object.
  struct UpdateEnd {
    ~UpdateEnd() { EndSelfUpdate(); }
  } updateEnd;
  try {
    StartClient();
    // The launcher is shown and its first page requested: never waits for the feed.
    BeginSelfUpdate();
    Application->Run();
  } catch (const ui::EAbort&) {
  } catch (const ui::Exception& e) {
    Application->ShowException(e);
  } catch (...) {
    // Anything else is no message of ours (a library's English text at best).
    Application->ShowException(ui::Exception(kUnexpectedStop));
  }
  return 0;
}

}  // namespace shell
