#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/command_line.h"
#include "session/analysis_session.h"
#include "platform/heap.h"
#include "platform/parallel.h"
#include "graphics/picture_output.h"
#include "platform/runner.h"
#include "platform/terminal.h"

namespace {

// ARRMODEL_THREADS limits the threads of the analysis (unset or empty: the
// CPUs the process may use).  The results are the same for any count.
bool TakeThreadLimit() {
  const char* v = std::getenv("ARRMODEL_THREADS");
  if (!v || !*v) return true;
  const std::string s(v);
  if (s.size() > 4 || s.find_first_not_of("0123456789") != std::string::npos || std::stoi(s) < 1) return false;
  platform::SetThreadLimit(std::stoi(s));
  return true;
}

}  // namespace

// Without arguments the interactive program; with arguments a command-line
// mode (whose --threads option sets the thread limit).
int main(int argc, char** argv) {
  platform::KeepFreedMemory();
  if (argc > 1) return platform::RunCommandLine(cli::RunAnalysisCommand, argc, argv);
  if (!TakeThreadLimit()) {
    std::fprintf(stderr, "Error: ARRMODEL_THREADS must be a whole number from 1 to 9999\n");
    return 2;
  }
  graphics::InstallPictureOutput();
  return platform::RunProgram(session::RunAnalysisSession);
}
