#pragma once
// The monitor density functions of Windows 10 (1607 on), looked up at run time: on older
// Windows they are absent and every window has the system's density, fixed for the session.
#include "ui/Types.h"

#include "platform/win32/Win32.h"

namespace ui::win32 {

// The density messages, which the headers declare only for a newer WINVER than ours.
constexpr UINT kDpiChangedMessage = 0x02E0;
constexpr UINT kDpiChangedAfterParentMessage = 0x02E3;

// The main monitor's pixels per inch, what a new form is laid out at.
int SystemPixelsPerInch();
// The pixels per inch of the monitor the window is on; the system's where that is unknown.
int WindowPixelsPerInch(HWND hwnd);
// What a system frame of these styles adds to a client area at that density.
TSize FrameSizeAt(DWORD style, DWORD exStyle, int pixelsPerInch);

}  // namespace ui::win32
