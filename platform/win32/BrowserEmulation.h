#pragma once
// The document mode the browser control gives our pages. Without an entry for the executable
// the control renders as the oldest standards mode it knows, in which today's game pages
// (canvas, WebGL) do not run at all.
#include <cstdint>
#include <string>

namespace ui::win32 {

// The emulation value for the newest mode of an installed engine version ("11.0.9600.1" and
// the like), or 0 when that engine has no newer mode than the control's default.
std::uint32_t EmulationModeFor(const std::wstring& engineVersion);

// Writes the newest mode for this executable's file name, for the current user; other
// programs' entries are left alone. It must run before the process creates its first control,
// which reads the setting once. Failures leave the control's default mode.
void SetBrowserEmulation();

}  // namespace ui::win32
