#include "platform/headless.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "platform/fault.h"
#include "platform/fp_traps.h"

namespace platform {

namespace {

// The error lines of the arithmetic traps, prepared before the traps are
// armed so that the handler only writes.
char g_fpeDiv[96], g_fpeOvf[96], g_fpeInv[96];

std::string* g_capture = nullptr;

void CopyLine(char* to, std::size_t size, const std::string& text) {
  std::snprintf(to, size, "%s\n", text.c_str());
}

void OnArithmetic(int, siginfo_t* info, void*) {
  const char* msg = "Error: Arithmetic fault\n";
  switch (info ? info->si_code : 0) {
    case FPE_INTDIV: case FPE_FLTDIV: msg = g_fpeDiv; break;
    case FPE_INTOVF: case FPE_FLTOVF: msg = g_fpeOvf; break;
    case FPE_FLTINV: msg = g_fpeInv; break;
  }
  ssize_t ignored = ::write(2, msg, std::strlen(msg));
  (void)ignored;
  _exit(1);
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

std::string HeadlessPlatform::ScreenMessage() const {
  std::string out;
  for (int r = 1; r <= kRows; ++r) {
    std::string line = Trim(RowText(r));
    if (line.empty() || line == "Any key ...") continue;
    if (!out.empty()) out += ' ';
    out += line;
  }
  return out;
}

int RunHeadless(int (*body)(void*), void* context) {
  HeadlessPlatform hp;
  SetCurrent(&hp);
  CopyLine(g_fpeDiv, sizeof g_fpeDiv, ProgramFault{Fault::DivisionByZero, {}}.Message());
  CopyLine(g_fpeOvf, sizeof g_fpeOvf, ProgramFault{Fault::Overflow, {}}.Message());
  CopyLine(g_fpeInv, sizeof g_fpeInv, ProgramFault{Fault::InvalidOperation, {}}.Message());
  struct sigaction fpe {};
  struct sigaction oldFpe {};
  sigemptyset(&fpe.sa_mask);
  fpe.sa_sigaction = OnArithmetic;
  fpe.sa_flags = SA_SIGINFO;
  sigaction(SIGFPE, &fpe, &oldFpe);

  int status = 0;
  std::string report;
  EnableFpTraps();
  try {
    status = body(context);
  } catch (const ProgramEnd& e) {
    status = e.status;
    if (status != 0) {
      const std::string message = hp.ScreenMessage();
      report = "Error: " + (message.empty() ? std::string("the program ended with a failure") : message);
    }
  } catch (const ProgramFault& f) {
    status = 1;
    report = f.Message();
  } catch (const std::bad_alloc&) {
    status = 1;
    report = ProgramFault{Fault::OutOfMemory, {}}.Message();
  } catch (const std::exception& e) {
    status = 1;
    report = std::string("Error: ") + e.what();
  }
  DisableFpTraps();
  sigaction(SIGFPE, &oldFpe, nullptr);
  SetCurrent(nullptr);
  if (std::fflush(stdout) != 0 && report.empty()) {
    status = 1;
    report = ProgramFault{Fault::FileWrite, "standard output"}.Message();
  }
  if (!report.empty()) WriteErr(report + "\n");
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
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace platform
