#include "platform/runner.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "base/fault.h"
#include "platform/fp_traps.h"
#include "platform/signals.h"
#include "platform/terminal.h"

namespace platform {

int RunProgram(void (*body)()) {
  TerminalPlatform tp(STDIN_FILENO, STDOUT_FILENO);
  // No terminating signal between raw mode and the handlers that undo it.
  sigset_t old;
  BlockTerminatingSignals(&old);
  std::string error;
  if (!tp.Start(&error)) {
    RestoreSignalMask(old);
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  // The handlers restore the terminal from what Start saved.
  ArmSignalRestore(STDIN_FILENO, STDOUT_FILENO, tp.OutputIsTerminal(), tp.rawSet_, tp.saved_, tp.raw_);
  RestoreSignalMask(old);
  SetCurrent(&tp);

  std::string report;
  EnableFpTraps();
  int status = RunCatchingFaults([&] { body(); return 0; }, &report);
  DisableFpTraps();
  try {
    tp.Finish();
  } catch (...) {
  }
  SetCurrent(nullptr);
  // Output that did not arrive is a failed run, whatever the body thought.
  const bool outputLost = tp.OutputFailed() || std::fflush(stdout) != 0;
  if (outputLost && status == 0) status = 1;
  if (outputLost && report.empty()) report = ProgramFault{Fault::FileWrite, "standard output"}.Message();
  if (!report.empty()) std::fprintf(stderr, "%s\n", report.c_str());
  std::fflush(stderr);
  return status;
}

}  // namespace platform
