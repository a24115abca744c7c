#include "platform/signals.h"
#include "platform/progress_line.h"

#include <errno.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/fault.h"
#include "platform/files.h"
#include "platform/tty_io.h"

namespace platform {

namespace {

// What a signal handler needs to put the terminal back; filled by
// ArmSignalRestore before the handlers are installed, read only by them.
struct SignalRestore {
  int inFd = -1, outFd = -1;
  bool raw = false, ttyOut = false;
  struct termios saved {};
  struct termios rawModes {};
  char fpeDiv[128] = "", fpeOvf[128] = "", fpeInv[128] = "", fpeOther[128] = "";
};
SignalRestore g_restore;
volatile sig_atomic_t g_restoreArmed = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_resumed = 0;
// The lowest row in use: the 25 rows, or a plot's picture and its name row.
volatile sig_atomic_t g_lastRow = 25;
// What puts the screen back and what sets it up again after a suspension:
// the 80 x 25 screen's sequences (the cursor below g_lastRow) unless a
// full-screen view set its own.
const char* volatile g_restoreSeq = nullptr;
const char* volatile g_resumeSeq = kResumeSequence;

void WriteSeq(int fd, const char* seq) {
  std::size_t n = 0;
  while (seq[n]) ++n;
  WriteAll(fd, seq, n);
}

// The terminal's modes back, the cursor below what is on the screen.
void WriteRestoreSequence() {
  if (const char* own = g_restoreSeq) {
    WriteSeq(g_restore.outFd, own);
    return;
  }
  char buf[kRestoreBufferSize];
  WriteAll(g_restore.outFd, buf, FormatRestoreSequence(buf, g_lastRow));
}

void RestoreFromSignal() {
  if (!g_restoreArmed) return;
  g_restoreArmed = 0;
  if (g_restore.ttyOut) WriteRestoreSequence();
  if (g_restore.raw) tcsetattr(g_restore.inFd, TCSANOW, &g_restore.saved);
}

// Signals whose default action ends the process (some with a core dump):
// each one restores the terminal and ends the program with 128 + its number.
// SIGTRAP and SIGSYS are here too: a stray one must not leave a raw terminal.
constexpr int kTerminating[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGPIPE, SIGUSR1,   SIGUSR2,
                                SIGALRM, SIGXCPU, SIGXFSZ,   SIGPWR,  SIGVTALRM, SIGPROF, SIGSTKFLT,
                                SIGIO,   SIGSYS,  SIGTRAP};

struct NamedSignal {
  int sig;
  const char* name;
};
constexpr NamedSignal kSignalNames[] = {
    {SIGINT, "SIGINT"},   {SIGTERM, "SIGTERM"},     {SIGHUP, "SIGHUP"},   {SIGQUIT, "SIGQUIT"},
    {SIGPIPE, "SIGPIPE"}, {SIGUSR1, "SIGUSR1"},     {SIGUSR2, "SIGUSR2"}, {SIGALRM, "SIGALRM"},
    {SIGXCPU, "SIGXCPU"}, {SIGXFSZ, "SIGXFSZ"},     {SIGPWR, "SIGPWR"},   {SIGVTALRM, "SIGVTALRM"},
    {SIGPROF, "SIGPROF"}, {SIGSTKFLT, "SIGSTKFLT"}, {SIGIO, "SIGIO"},     {SIGSYS, "SIGSYS"},
    {SIGTRAP, "SIGTRAP"}};

// Every signal that ends the program: the list above and the real-time ones.
template <typename F>
void ForEachTerminating(F f) {
  for (int s : kTerminating) f(s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) f(s);
}

// The names of the signals, written by the handler: filled before the
// handlers are installed, as the handler may not format text.
char g_names[NSIG][16];

void FillNames() {
  for (int s = 1; s < NSIG; ++s) std::snprintf(g_names[s], sizeof g_names[s], "signal %d", s);
  for (const auto& n : kSignalNames) std::snprintf(g_names[n.sig], sizeof g_names[n.sig], "%s", n.name);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
    std::snprintf(g_names[s], sizeof g_names[s], "SIGRTMIN+%d", s - SIGRTMIN);
}

// A SIGPIPE that the system sends for a write into a closed pipe (the
// reader of the output went, as "| head" does) ends the program without a
// word, as is the custom; one sent by another process is reported.
bool BrokenPipe(int sig, const siginfo_t* info) {
  return sig == SIGPIPE && (!info || info->si_code != SI_USER || info->si_pid == 0 || info->si_pid == getpid());
}

void OnTerminate(int sig, siginfo_t* info, void*) {
  RestoreFromSignal();
  RemoveTemporaryInProgress();
  if (!BrokenPipe(sig, info) && sig > 0 && sig < NSIG) {
    WriteText(2, "Stopped by ");
    WriteText(2, g_names[sig]);
    WriteText(2, "\n");
  }
  _exit(128 + sig);
}

void OnArithmetic(int, siginfo_t* info, void*) {
  RestoreFromSignal();
  RemoveTemporaryInProgress();
  EraseProgressLineFromSignal();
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
  RemoveTemporaryInProgress();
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

// Ctrl-Z: the terminal as it was, the program stopped (the shell prompt
// comes back); after fg, raw mode again and a repaint at the next wait.
void OnSuspend(int) {
  const int savedErrno = errno;
  const bool ours = g_restoreArmed != 0;
  if (ours) {
    if (g_restore.ttyOut) WriteRestoreSequence();
    if (g_restore.raw) tcsetattr(g_restore.inFd, TCSANOW, &g_restore.saved);
  }
  struct sigaction dfl {}, mine {};
  sigemptyset(&dfl.sa_mask);
  dfl.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &dfl, &mine);
  sigset_t tstp, old;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, &old);
  raise(SIGTSTP);  // stopped here until SIGCONT
  sigprocmask(SIG_SETMASK, &old, nullptr);
  sigaction(SIGTSTP, &mine, nullptr);
  if (ours && g_restoreArmed) {
    // In the background (bg), setting the modes stops the program again
    // (SIGTTOU) until it is brought to the foreground.
    if (g_restore.raw) tcsetattr(g_restore.inFd, TCSANOW, &g_restore.rawModes);
    if (g_restore.ttyOut) WriteSeq(g_restore.outFd, g_resumeSeq);
    g_resumed = 1;
  }
  errno = savedErrno;
}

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

// While a handler puts the terminal back, no other signal may cut it short;
// nor may Ctrl-Z stop the program with the terminal half set (it waits, and
// suspends the program once the terminal is in a known state).
sigset_t TerminatingSet() {
  sigset_t set;
  sigemptyset(&set);
  ForEachTerminating([&](int s) { sigaddset(&set, s); });
  sigaddset(&set, SIGTSTP);
  return set;
}

void InstallCrashHandlers(const sigset_t& mask) {
  if (kSanitized) return;  // the sanitizers report these themselves
  struct sigaction crash {};
  crash.sa_mask = mask;
  crash.sa_handler = OnCrash;
  crash.sa_flags = SA_RESETHAND;
  for (int s : {SIGSEGV, SIGBUS, SIGILL, SIGABRT}) sigaction(s, &crash, nullptr);
}

void InstallHandlers() {
  const sigset_t all = TerminatingSet();
  struct sigaction sa {};
  sa.sa_mask = all;
  sa.sa_sigaction = OnTerminate;
  sa.sa_flags = SA_SIGINFO;
  ForEachTerminating([&](int s) { sigaction(s, &sa, nullptr); });

  InstallArithmeticHandler(nullptr);
  InstallCrashHandlers(all);

  struct sigaction tstp {};
  tstp.sa_mask = all;
  tstp.sa_handler = OnSuspend;
  tstp.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &tstp, nullptr);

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

void InstallArithmeticHandler(struct sigaction* old) {
  CopyLine(g_restore.fpeDiv, sizeof g_restore.fpeDiv, base::ProgramFault{base::Fault::DivisionByZero, {}}.Message());
  CopyLine(g_restore.fpeOvf, sizeof g_restore.fpeOvf, base::ProgramFault{base::Fault::Overflow, {}}.Message());
  CopyLine(g_restore.fpeInv, sizeof g_restore.fpeInv, base::ProgramFault{base::Fault::InvalidOperation, {}}.Message());
  CopyLine(g_restore.fpeOther, sizeof g_restore.fpeOther, "Error: Arithmetic fault");
  struct sigaction fpe {};
  fpe.sa_mask = TerminatingSet();
  fpe.sa_sigaction = OnArithmetic;
  fpe.sa_flags = SA_SIGINFO;
  sigaction(SIGFPE, &fpe, old);
}

void InstallModeSignalHandlers() {
  // No core file, whatever ends the program: a mode's crash is reported by
  // its error line, and a core of the analysis' memory can fill a disk.
  struct rlimit core {};
  if (getrlimit(RLIMIT_CORE, &core) == 0) {
    core.rlim_cur = 0;
    setrlimit(RLIMIT_CORE, &core);
  }
  FillNames();
  const sigset_t all = TerminatingSet();
  struct sigaction sa {};
  sa.sa_mask = all;
  sa.sa_sigaction = OnTerminate;
  sa.sa_flags = SA_SIGINFO;
  ForEachTerminating([&](int s) {
    // A hang-up ignored from the start is nohup's request to outlive the
    // terminal: it stays ignored.  Every other signal ends the mode, also
    // one a shell ignores for its background jobs.
    struct sigaction was {};
    if (s == SIGHUP && sigaction(s, nullptr, &was) == 0 && !(was.sa_flags & SA_SIGINFO) &&
        was.sa_handler == SIG_IGN)
      return;
    sigaction(s, &sa, nullptr);
  });
  InstallCrashHandlers(all);
}

void BlockTerminatingSignals(sigset_t* old) {
  const sigset_t block = TerminatingSet();
  sigprocmask(SIG_BLOCK, &block, old);
}

void RestoreSignalMask(const sigset_t& old) { sigprocmask(SIG_SETMASK, &old, nullptr); }

void ArmSignalRestore(int inFd, int outFd, bool ttyOut, bool raw, const struct termios& saved,
                      const struct termios& rawModes) {
  g_restore.rawModes = rawModes;
  g_restore.inFd = inFd;
  g_restore.outFd = outFd;
  g_restore.ttyOut = ttyOut;
  g_restore.raw = raw;
  g_restore.saved = saved;
  FillNames();
  InstallHandlers();
  g_restoreArmed = 1;
}

void DisarmSignalRestore() { g_restoreArmed = 0; }

void SetLastScreenRow(int row) { g_lastRow = row; }
int LastScreenRow() { return g_lastRow; }

void SetScreenSequences(const char* restore, const char* resume) {
  g_restoreSeq = restore;
  g_resumeSeq = resume ? resume : kResumeSequence;
}

bool TakeResume() {
  if (!g_resumed) return false;
  g_resumed = 0;
  return true;
}

bool TakeResize() {
  if (!g_resized) return false;
  g_resized = 0;
  return true;
}

}  // namespace platform
