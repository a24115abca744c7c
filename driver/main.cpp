#include "driver/command_line.h"
#include "driver/program_flow.h"
#include "platform/picture_output.h"
#include "platform/terminal.h"

// Without arguments the interactive program; with arguments a command-line mode.
int main(int argc, char** argv) {
  if (argc > 1) return cli::RunAnalysisCommand(argc, argv);
  platform::InstallPictureOutput();
  return platform::RunProgram(flow::RunAnalysisSession);
}
