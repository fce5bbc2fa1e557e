#pragma once
// The client's sound is its pages' sound: muting the client mutes every web view of the
// process (the forms' browsers and the windows pages opened), and a view made while muted
// starts muted. WebKit has no per-process switch, so the views are found where they live, in
// the toplevel windows.
#include <webkit2/webkit2.h>

namespace ui::gtk {

bool PageAudioMuted();
void SetPageAudioMuted(bool muted);
// A new view follows the current state.
void FollowPageAudio(WebKitWebView* view);

}  // namespace ui::gtk
