/*
 * Runs a command-line mode against an in-memory screen and turns the outcome into a status and at
 * most one error line. RunHeadless installs the platform and the arithmetic handler, runs the
 * body, then undoes both before reporting. Results pass through WriteOut to standard output or the
 * shared capture string, errors through WriteErr.
 */
#include "platform/headless.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "base/fault.h"
#include "base/number_text.h"
#include "platform/fp_traps.h"
#include "base/shown_text.h"
#include "platform/progress_line.h"
#include "platform/signals.h"

namespace platform {

namespace {

// Not owned: the string must stay alive until CaptureOutput is given another sink or nullptr.
std::string* g_capture = nullptr;

}  // namespace

std::string HeadlessPlatform::ScreenMessage() const {
  std::string out;
  for (int r = 1; r <= kRows; ++r) {
    std::string line = numtext::TrimBlanks(RowText(r));
    if (line.empty() || line == "Any key ...") continue;
    if (!out.empty()) out += ' ';
    out += line;
  }
  return out;
}

int RunHeadless(const std::function<int()>& body) {
  HeadlessPlatform hp;
  SetCurrent(&hp);
  struct sigaction oldFpe {};
  InstallArithmeticHandler(&oldFpe);

  std::string report;
  bool ended = false;
  EnableFpTraps();
  int status = RunCatchingFaults(body, &report, &ended);
  DisableFpTraps();
  if (ended && status != 0) {
    const std::string message = hp.ScreenMessage();
    report = "Error: " + (message.empty() ? std::string("the program ended with a failure") : message);
  }
  sigaction(SIGFPE, &oldFpe, nullptr);
  SetCurrent(nullptr);
  // Buffered output may fail only at this flush; an earlier report keeps its own text and status.
  if (std::fflush(stdout) != 0 && report.empty()) {
    status = 1;
    report = ProgramFault{Fault::FileWrite, "standard output"}.Message();
  }
  if (!report.empty()) WriteErr(ShownText(report) + "\n");
  return status;
}

void CaptureOutput(std::string* sink) { g_capture = sink; }

void WriteOut(std::string_view text) {
  if (g_capture) {
    g_capture->append(text);
    return;
  }
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
    RaiseFault(Fault::FileWrite, "standard output");
}

void WriteErr(std::string_view text) {
  std::fflush(stderr);
  WriteErrBelowProgress(text);
}

}  // namespace platform
