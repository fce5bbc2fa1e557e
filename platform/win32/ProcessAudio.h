#pragma once
// The process's own audio session on the default playback device. The browser control plays
// its pages' sound in this process's default session, so muting that session silences the
// client and nothing else on the machine; it is the same switch the system's volume mixer
// shows for the client. Without a playback device there is no session: muting does nothing.
namespace ui::win32 {

// Whether the session is muted; false without a playback device.
bool ProcessAudioMuted();
void SetProcessAudioMuted(bool muted);

}  // namespace ui::win32
