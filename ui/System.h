#pragma once
// What window classes may ask of the system; forwarded to the platform in use.
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/FolderRemoval.h"
#include "ui/Messages.h"
#include "ui/Monitor.h"
#include "ui/Types.h"
#include "ui/UrlCache.h"
#include "ui/graphics/Pixels.h"

namespace ui {

// Makes the backend linked into this executable the platform in use (main does, first).
// Linked with each backend (ui/platform/DefaultPlatform.cpp), so that main links it in.
void UseDefaultPlatform();
std::int16_t GetKeyState(int virtualKey);
bool IsChild(NativeHandle parent, NativeHandle child);
std::uint32_t GetTickCount();
TRect WorkArea();
// The primary screen's size in pixels.
TSize ScreenSize();
// To and from the system's ANSI code page; characters it cannot hold are replaced.
std::string ToAnsi(const String& text);
String FromAnsi(const std::string& bytes);
String AnsiLowerCase(const String& text);
// The dialog manager of window was offered a key message and processed it (IsDialogMessage).
bool DialogMessage(NativeHandle window, TMsg& msg);
// Whether a window hidden to the notification area could be brought back from there now.
bool NotificationAreaAvailable();
UrlCacheApi& BrowserUrlCache();
// Where the old browser plug-in keeps its local storage, if the platform has such a place.
std::optional<String> FlashStorageFolder();
FolderRemoval RemoveFolderTree(const String& path);
// A message box with the information icon over the active window; returns once it is closed.
void ShowInformation(const String& caption, const String& text);
// A trace text for a debugger.
void DebugTrace(const std::string& text);
// The client's own sound (its pages', nothing else on the machine).
bool AudioMuted();
void SetAudioMuted(bool muted);
// Every monitor's work area and density, the main one first.
std::vector<MonitorArea> Monitors();
// Where this user's settings of the client named name ("Talvor-15") are kept; see Platform.
std::optional<String> ConfigFolder(const String& name);
// Pictures: the player's pictures folder as the desktop names it (not made here), a picture as
// PNG bytes by the system's encoder (safe from any thread), the clipboard, the file manager.
std::optional<String> PicturesFolder();
std::optional<std::string> EncodePng(const Pixels& picture);
bool PutPictureOnClipboard(const Pixels& picture);
bool OpenFolderView(const String& folder);
// The local time now, to the second.
LocalTime LocalTimeNow();
// Ends the process at once with this exit code. Standard streams are flushed; no destructor of
// a static object and no exit handler runs, since forms, browsers and the platform are still
// alive and the platform's own teardown (OLE, the display) must not run under them.
[[noreturn]] void ExitProcess(int code);

}  // namespace ui
