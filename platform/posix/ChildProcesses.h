#pragma once
// Ending the helper processes an engine started for us, so none outlives the client. A helper
// that is busy (a page keeping its network process in a tight loop) notices the closed
// connection only when it next looks, which may be many seconds later.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace ui {

// Our child processes whose executable's path `ours` accepts.
std::vector<int> ChildProcesses(const std::function<bool(const std::string& exe)>& ours);

// Gives the children `ours` accepts up to `grace` to end by themselves, then kills the rest.
// Returns once all of them are gone (a killed process is reaped within a short bound).
void EndChildProcesses(const std::function<bool(const std::string& exe)>& ours,
                       std::chrono::milliseconds grace);

}  // namespace ui
