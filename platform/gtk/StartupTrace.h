#pragma once
// TALVOR_TRACE_STARTUP=1 prints "talvor-trace <CLOCK_MONOTONIC microseconds> <step>" lines to
// stderr, for bench/ to line up with its own clock. Silent otherwise.
namespace ui::gtk {

void TraceStartup(const char* step, const char* detail = nullptr);
// The same, only the first time a step happens in the process.
void TraceStartupOnce(const char* step);

}  // namespace ui::gtk
