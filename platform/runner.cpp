#include "platform/runner.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "base/fault.h"
#include "base/shown_text.h"
#include "platform/files.h"
#include "platform/fp_traps.h"
#include "platform/signals.h"
#include "platform/terminal.h"

namespace platform {

namespace {

// Standard input, output and error, each held open: a descriptor the
// program was started without would otherwise go to the next file it
// opens (a result file's temporary, which would then receive the screen
// or the report).  /dev/null takes its place, opened the other way round
// (output for reading only), so that the program still notices that its
// output goes nowhere: the write fails as it would have.
void HoldStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY) | O_NOCTTY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      ::close(opened);
    }
  }
}

}  // namespace

int RunCommandLine(int (*command)(int, char**), int argc, char** argv) {
  HoldStandardDescriptors();
  InstallModeSignalHandlers();
  std::string report;
  int status = base::RunCatchingFaults([&] { return command(argc, argv); }, &report);
  // Output that did not arrive is a failed run, whatever the mode thought
  // (the help text into a full disk or a closed descriptor included).
  const bool outputLost = std::fflush(stdout) != 0 || std::ferror(stdout);
  if (outputLost && status == 0) {
    status = 1;
    if (report.empty()) report = base::ProgramFault{base::Fault::FileWrite, "standard output"}.Message();
  }
  if (!report.empty()) std::fprintf(stderr, "%s\n", base::ShownText(report).c_str());
  std::fflush(stderr);
  return status;
}

int RunProgram(void (*body)()) {
  HoldStandardDescriptors();
  RemoveStaleTemporaries(".");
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
  int status = base::RunCatchingFaults([&] { body(); return 0; }, &report);
  DisableFpTraps();
  try {
    tp.Finish();
  } catch (...) {
  }
  SetCurrent(nullptr);
  // Output that did not arrive is a failed run, whatever the body thought.
  const bool outputLost = tp.OutputFailed() || std::fflush(stdout) != 0;
  if (outputLost && status == 0) status = 1;
  if (outputLost && report.empty()) report = base::ProgramFault{base::Fault::FileWrite, "standard output"}.Message();
  if (!report.empty()) std::fprintf(stderr, "%s\n", base::ShownText(report).c_str());
  std::fflush(stderr);
  return status;
}

}  // namespace platform
