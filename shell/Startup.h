#pragma once

namespace shell {

// Registers the system's own control classes with the form loader.
void RegisterControls();
// Starts the application, runs it until it ends and returns the exit code (always 0).
int RunClient();

}  // namespace shell
