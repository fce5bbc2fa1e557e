#include "platform/win32/ProcessAudio.h"

#include "platform/win32/ComPtr.h"
#include "platform/win32/Win32.h"

#include <audioclient.h>
#include <audiopolicy.h>
#include <mmdeviceapi.h>

namespace ui::win32 {

namespace {

// Asked for anew each time: the default device may have changed since, and the session
// object of a device that went away would answer for nothing.
ComPtr<ISimpleAudioVolume> SessionVolume() {
  ComPtr<IMMDeviceEnumerator> devices;
  if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_INPROC_SERVER,
                              __uuidof(IMMDeviceEnumerator),
                              reinterpret_cast<void**>(devices.Put()))))
    return {};
  ComPtr<IMMDevice> device;
  if (FAILED(devices->GetDefaultAudioEndpoint(eRender, eConsole, device.Put()))) return {};
  ComPtr<IAudioSessionManager> sessions;
  if (FAILED(device->Activate(__uuidof(IAudioSessionManager), CLSCTX_INPROC_SERVER, nullptr,
                              reinterpret_cast<void**>(sessions.Put()))))
    return {};
  ComPtr<ISimpleAudioVolume> volume;
  // No session GUID: the process's default session, the one its players join.
  if (FAILED(sessions->GetSimpleAudioVolume(nullptr, FALSE, volume.Put()))) return {};
  return volume;
}

}  // namespace

bool ProcessAudioMuted() {
  const ComPtr<ISimpleAudioVolume> volume = SessionVolume();
  BOOL muted = FALSE;
  return volume && SUCCEEDED(volume->GetMute(&muted)) && muted;
}

void SetProcessAudioMuted(bool muted) {
  if (const ComPtr<ISimpleAudioVolume> volume = SessionVolume())
    volume->SetMute(muted ? TRUE : FALSE, nullptr);
}

}  // namespace ui::win32
