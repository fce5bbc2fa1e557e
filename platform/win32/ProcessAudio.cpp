#include "platform/win32/ProcessAudio.h"

#include <audiopolicy.h>
#include <mmdeviceapi.h>

namespace ui::win32 {

ISimpleAudioVolume* ProcessAudio::Session() {
  if (volume_) return volume_.Get();
  // Without a device now, the next call looks again: one may have been plugged in.
  ComPtr<IMMDeviceEnumerator> devices;
  if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_INPROC_SERVER,
                              __uuidof(IMMDeviceEnumerator),
                              reinterpret_cast<void**>(devices.Put()))))
    return nullptr;
  ComPtr<IMMDevice> device;
  if (FAILED(devices->GetDefaultAudioEndpoint(eRender, eConsole, device.Put()))) return nullptr;
  ComPtr<IAudioSessionManager> sessions;
  if (FAILED(device->Activate(__uuidof(IAudioSessionManager), CLSCTX_INPROC_SERVER, nullptr,
                              reinterpret_cast<void**>(sessions.Put()))))
    return nullptr;
  // No session GUID: the process's default session, the one its players join.
  if (FAILED(sessions->GetSimpleAudioVolume(nullptr, FALSE, volume_.Put()))) volume_.Reset();
  return volume_.Get();
}

bool ProcessAudio::Muted() {
  ISimpleAudioVolume* volume = Session();
  BOOL muted = FALSE;
  return volume && SUCCEEDED(volume->GetMute(&muted)) && muted;
}

void ProcessAudio::SetMuted(bool muted) {
  if (ISimpleAudioVolume* volume = Session()) volume->SetMute(muted ? TRUE : FALSE, nullptr);
}

}  // namespace ui::win32
