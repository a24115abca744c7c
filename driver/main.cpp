#include "driver/program_flow.h"
#include "platform/picture_output.h"
#include "platform/terminal.h"

int main() {
  platform::InstallPictureOutput();
  return platform::RunProgram(flow::RunAnalysisSession);
}
