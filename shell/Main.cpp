#include "shell/Startup.h"

int main() { return shell::RunClient(); }
