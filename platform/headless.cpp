/*
 * Runs the body of a command-line mode on a platform that is current only for that call, then
 * turns the outcome into a status and an error line. WriteOut sends results to the capture sink or
 * to the buffer of stdout. A failed write may therefore show only at the flush after the body,
 * which RunHeadless checks.
 */
#include "platform/headless.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "base/fault.h"
#include "platform/fp_traps.h"
#include "base/shown_text.h"
#include "platform/progress_line.h"
#include "platform/signals.h"

namespace platform {

namespace {

// Not owned: the caller keeps the string alive until CaptureOutput gets another value.
std::string* g_capture = nullptr;

}  // namespace

int RunHeadless(const std::function<int()>& body, const std::function<std::string(const std::string& line)>& faultOutput) {
  HeadlessPlatform hp;
  SetCurrent(&hp);
  struct sigaction oldFpe {};
  InstallArithmeticHandler(&oldFpe);

  std::string report;
  std::optional<base::ProgramEnd> ended;
  EnableFpTraps();
  int status = base::RunCatchingFaults(body, &report, &ended);
  DisableFpTraps();
  // An end with status 0 is no error, so its message is not turned into an error line.
  if (ended && status != 0)
    report = "Error: " + (ended->message.empty() ? std::string("the program ended with a failure") : ended->message);
  sigaction(SIGFPE, &oldFpe, nullptr);
  SetCurrent(nullptr);
  bool outputFailed = false;
  // The flush comes first in the test, so buffered results go out even when a report exists; an
  // earlier error keeps its own line and status.
  if (std::fflush(stdout) != 0 && report.empty()) {
    status = 1;
    outputFailed = true;
    report = base::ProgramFault{base::Fault::FileWrite, "standard output"}.Message();
  }
  if (!report.empty()) {
    WriteErr(base::ShownText(report) + "\n");
    if (faultOutput && status != 0 && !outputFailed) {
      const std::string text = faultOutput(base::ShownText(report));
      if (!g_capture && (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0))
        WriteErr(base::ProgramFault{base::Fault::FileWrite, "standard output"}.Message() + "\n");
      else if (g_capture)
        g_capture->append(text);
    }
  }
  return status;
}

void CaptureOutput(std::string* sink) { g_capture = sink; }

void WriteOut(std::string_view text) {
  if (g_capture) {
    g_capture->append(text);
    return;
  }
  // A short count means that part of the text was not accepted.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
    base::RaiseFault(base::Fault::FileWrite, "standard output");
}

void WriteErr(std::string_view text) {
  std::fflush(stderr);
  WriteErrBelowProgress(text);
}

}  // namespace platform
