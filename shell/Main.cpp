#include "shell/CommandLine.h"
#include "shell/Startup.h"
#include "ui/System.h"

int main(int argc, char** argv) {
  if (const auto answered = shell::AnswerCommandLine(argc, argv)) return *answered;
  // The backend linked into this executable.
  ui::UseDefaultPlatform();
  return shell::RunClient();
}
