#pragma once

namespace shell {

// Registers the system's own control classes with the form loader.
void RegisterControls();
// Start-up up to the message loop, on the application object that exists: initialises it and
// creates the windows in their order. Raises what window creation raises.
void StartClient();
// Starts the application, runs it until it ends and returns the exit code (always 0).
int RunClient();

}  // namespace shell
