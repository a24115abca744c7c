#include "platform/signals.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/fault.h"
#include "platform/tty_io.h"

namespace platform {

namespace {

// What a signal handler needs to put the terminal back; filled by
// ArmSignalRestore before the handlers are installed, read only by them.
struct SignalRestore {
  int inFd = -1, outFd = -1;
  bool raw = false, ttyOut = false;
  struct termios saved {};
  char fpeDiv[128] = "", fpeOvf[128] = "", fpeInv[128] = "", fpeOther[128] = "";
};
SignalRestore g_restore;
volatile sig_atomic_t g_restoreArmed = 0;
volatile sig_atomic_t g_resized = 0;

void RestoreFromSignal() {
  if (!g_restoreArmed) return;
  g_restoreArmed = 0;
  if (g_restore.ttyOut) WriteAll(g_restore.outFd, kRestoreSequence, sizeof kRestoreSequence - 1);
  if (g_restore.raw) tcsetattr(g_restore.inFd, TCSANOW, &g_restore.saved);
}

void OnTerminate(int sig) {
  RestoreFromSignal();
  const char* name = "a signal";
  switch (sig) {
    case SIGINT: name = "SIGINT"; break;
    case SIGTERM: name = "SIGTERM"; break;
    case SIGHUP: name = "SIGHUP"; break;
    case SIGQUIT: name = "SIGQUIT"; break;
    case SIGPIPE: name = "SIGPIPE"; break;
  }
  if (sig != SIGPIPE) {
    WriteText(2, "Stopped by ");
    WriteText(2, name);
    WriteText(2, "\n");
  }
  _exit(128 + sig);
}

void OnArithmetic(int, siginfo_t* info, void*) {
  RestoreFromSignal();
  const char* msg = g_restore.fpeOther;
  switch (info ? info->si_code : 0) {
    case FPE_INTDIV: case FPE_FLTDIV: msg = g_restore.fpeDiv; break;
    case FPE_INTOVF: case FPE_FLTOVF: msg = g_restore.fpeOvf; break;
    case FPE_FLTINV: msg = g_restore.fpeInv; break;
  }
  WriteText(2, msg);
  _exit(1);
}

void OnCrash(int sig) {
  RestoreFromSignal();
  const char* what = "internal fault";
  switch (sig) {
    case SIGSEGV: what = "segmentation fault"; break;
    case SIGBUS: what = "bus error"; break;
    case SIGILL: what = "illegal instruction"; break;
    case SIGABRT: what = "aborted"; break;
  }
  WriteText(2, "Error: Internal fault (");
  WriteText(2, what);
  WriteText(2, ")\n");
  _exit(128 + sig);
}

void OnResize(int) { g_resized = 1; }

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

void InstallHandlers() {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnTerminate;
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) sigaction(s, &sa, nullptr);

  struct sigaction fpe {};
  sigemptyset(&fpe.sa_mask);
  fpe.sa_sigaction = OnArithmetic;
  fpe.sa_flags = SA_SIGINFO;
  sigaction(SIGFPE, &fpe, nullptr);

  if (!kSanitized) {  // the sanitizers report these themselves
    struct sigaction crash {};
    sigemptyset(&crash.sa_mask);
    crash.sa_handler = OnCrash;
    crash.sa_flags = SA_RESETHAND;
    for (int s : {SIGSEGV, SIGBUS, SIGILL, SIGABRT}) sigaction(s, &crash, nullptr);
  }

  struct sigaction winch {};
  sigemptyset(&winch.sa_mask);
  winch.sa_handler = OnResize;
  winch.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &winch, nullptr);
}

void CopyLine(char* dst, std::size_t size, const std::string& text) {
  std::string line = text + "\n";
  std::snprintf(dst, size, "%s", line.c_str());
}

}  // namespace

void BlockTerminatingSignals(sigset_t* old) {
  sigset_t block;
  sigemptyset(&block);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) sigaddset(&block, s);
  sigprocmask(SIG_BLOCK, &block, old);
}

void RestoreSignalMask(const sigset_t& old) { sigprocmask(SIG_SETMASK, &old, nullptr); }

void ArmSignalRestore(int inFd, int outFd, bool ttyOut, bool raw, const struct termios& saved) {
  g_restore.inFd = inFd;
  g_restore.outFd = outFd;
  g_restore.ttyOut = ttyOut;
  g_restore.raw = raw;
  g_restore.saved = saved;
  CopyLine(g_restore.fpeDiv, sizeof g_restore.fpeDiv, ProgramFault{Fault::DivisionByZero, {}}.Message());
  CopyLine(g_restore.fpeOvf, sizeof g_restore.fpeOvf, ProgramFault{Fault::Overflow, {}}.Message());
  CopyLine(g_restore.fpeInv, sizeof g_restore.fpeInv, ProgramFault{Fault::InvalidOperation, {}}.Message());
  CopyLine(g_restore.fpeOther, sizeof g_restore.fpeOther, "Error: Arithmetic fault");
  InstallHandlers();
  g_restoreArmed = 1;
}

void DisarmSignalRestore() { g_restoreArmed = 0; }

bool TakeResize() {
  if (!g_resized) return false;
  g_resized = 0;
  return true;
}

}  // namespace platform
