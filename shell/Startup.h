#pragma once

namespace shell {

// Registers the system's own control classes with the form loader.
void RegisterControls();
// Start-up up to the message loop, on the application object that exists: initialises it and
// creates the windows in their order. Raises what window creation raises.
void StartClient();
// What the start-up error box says when start-up fails on something that is not an Exception.
extern const char kUnexpectedStop[];
// Starts the application, runs it until it ends and returns the exit code (always 0).
int RunClient();

}  // namespace shell
