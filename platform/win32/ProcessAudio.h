#pragma once
// The process's own audio session on the default playback device. The browser control plays
// its pages' sound in this process's default session, so muting that session silences the
// client and nothing else on the machine; it is the same switch the system's volume mixer
// shows for the client. Without a playback device there is no session: muting does nothing.
#include "platform/win32/ComPtr.h"
#include "platform/win32/Win32.h"

#include <audioclient.h>

namespace ui::win32 {

class ProcessAudio {
 public:
  // Whether the session is muted; false without a playback device.
  bool Muted();
  void SetMuted(bool muted);

 private:
  // Found on first use and held from then on: a session nobody holds may be dropped with
  // its state (Wine does), and a player's mute must still be there when the window is back.
  ISimpleAudioVolume* Session();
  ComPtr<ISimpleAudioVolume> volume_;
};

}  // namespace ui::win32
