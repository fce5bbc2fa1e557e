#pragma once
// What window classes may ask of the system; forwarded to the platform in use.
#include <cstdint>

#include "ui/Messages.h"
#include "ui/Types.h"

namespace ui {

std::int16_t GetKeyState(int virtualKey);
bool IsChild(NativeHandle parent, NativeHandle child);
std::uint32_t GetTickCount();
TRect WorkArea();
// To and from the system's ANSI code page; characters it cannot hold are replaced.
std::string ToAnsi(const String& text);
String FromAnsi(const std::string& bytes);
String AnsiLowerCase(const String& text);
// Ends the process at once with this exit code. Standard streams are flushed; no destructor of
// a static object and no exit handler runs, since forms, browsers and the platform are still
// alive and the platform's own teardown (OLE, the display) must not run under them.
[[noreturn]] void ExitProcess(int code);

}  // namespace ui
