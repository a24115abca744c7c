#include "design/design_command_line.h"
#include "design/design_program.h"
#include "platform/runner.h"
#include "platform/terminal.h"

// Without arguments the interactive program; with arguments a command-line mode.
int main(int argc, char** argv) {
  if (argc > 1) return platform::RunCommandLine(design::RunDesignCommand, argc, argv);
  return platform::RunProgram(design::RunDesignSession);
}
