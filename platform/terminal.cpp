// The terminal platform's life: start-up checks and raw mode, the end and
// the restored terminal; the timer and the speaker.
#include "platform/terminal.h"

#include <errno.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "base/fault.h"
#include "platform/terminal_query.h"
#include "platform/signals.h"
#include "platform/tty_io.h"

namespace platform {

TerminalPlatform::TerminalPlatform(int inFd, int outFd) : in_(inFd), out_(outFd) {}

TerminalPlatform::~TerminalPlatform() {
  writeFaults_ = false;
  if (started_ && !finished_) RestoreTerminal();
}

// A terminal type that cannot place the cursor: TERM unset or empty, or
// "dumb" (an editor's shell buffer, a plain serial line).
bool NoCursorAddressing() {
  const char* term = std::getenv("TERM");
  return !term || !*term || std::strcmp(term, "dumb") == 0;
}

bool TerminalPlatform::Start(std::string* error) {
  inTty_ = isatty(in_) == 1;
  outTty_ = isatty(out_) == 1;
  if (outTty_ && NoCursorAddressing()) {
    if (error) {
      const char* term = std::getenv("TERM");
      *error = std::string("This program needs a terminal with cursor addressing; TERM is ") +
               (term && *term ? std::string("\"") + term + "\"." : std::string("not set."));
    }
    return false;
  }
  if (outTty_) {
    winsize ws{};
    // A size of 0 x 0 means the terminal does not know its size: go on.
    if (ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0 &&
        (ws.ws_col < kCols || ws.ws_row < kRows)) {
      if (error) {
        *error = "This program needs a terminal of at least 80 x 25 characters; this one is " +
                 std::to_string(ws.ws_col) + " x " + std::to_string(ws.ws_row) + ".";
      }
      return false;
    }
  }
  if (inTty_) {
    if (tcgetattr(in_, &saved_) == 0) {
      // Ctrl-C interrupts (and the terminal is restored); Ctrl-Z suspends
      // the program (platform/signals).
      struct termios raw = RawMode(saved_);
      if (tcsetattr(in_, TCSANOW, &raw) == 0) {
        rawSet_ = true;
        raw_ = raw;
      }
    } else {
      inTty_ = false;
    }
  }
  started_ = true;
  SetLastScreenRow(kRows);
  // The queries go first: a terminal that shows what it does not understand
  // has it cleared by the start sequence.
  if (inTty_ && outTty_ && CurrentPictureRenderer()) AskTerminal();
  if (outTty_) Write(kStartSequence);
  shownValid_ = false;
  shownCursor_ = 0;
  writeFaults_ = true;
  return true;
}

void TerminalPlatform::AskTerminal() {
  abilities_.multiplexer = DetectMultiplexer(std::getenv("TERM"), std::getenv("TMUX"), std::getenv("STY"));
  abilities_.asked = true;
  replies_ = std::make_unique<ReplyScanner>();
  Write(QuerySequence(abilities_.multiplexer));
  // Wait for the device attributes, the last reply; keys typed meanwhile
  // are kept for the program.
  const long long deadline = NowMs() + kQueryTimeoutMs;
  std::string keys;
  for (;;) {
    const long long left = deadline - NowMs();
    if (replies_->AttributesSeen() || left <= 0) break;
    pollfd p{in_, POLLIN, 0};
    int r = ::poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    char buf[512];
    ssize_t n = ::read(in_, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    keys += replies_->Scan(std::string_view(buf, static_cast<std::size_t>(n)), true);
  }
  keys += replies_->Scan({}, false);
  abilities_.answered = replies_->AttributesSeen();
  abilities_.sixel = replies_->Sixel();
  abilities_.kitty = replies_->Kitty();
  abilities_.sixelMaxW = replies_->SixelMaxWidth();
  abilities_.sixelMaxH = replies_->SixelMaxHeight();
  if (!keys.empty()) {
    decoder_.Feed(keys);
    escDeadlineMs_ = NowMs() + kEscapeTimeoutMs;
  }
}

void TerminalPlatform::RestoreTerminal() {
  // A signal that comes meanwhile waits until the terminal is back, then
  // ends the program as it would have.
  sigset_t old;
  BlockTerminatingSignals(&old);
  DisarmSignalRestore();  // the signal handlers have nothing left to do
  if (outTty_) {
    char buf[kRestoreBufferSize];
    Write(std::string(buf, FormatRestoreSequence(buf, LastScreenRow())));
  }
  if (rawSet_) {
    tcsetattr(in_, TCSANOW, &saved_);
    rawSet_ = false;
  }
  RestoreSignalMask(old);
}

void TerminalPlatform::Finish() {
  if (!started_ || finished_) return;
  writeFaults_ = false;  // from here on a failed write is only noted
  // The last repaint first (Refresh draws nothing once finished), so that
  // a message shown just before the end stays on the screen.
  if (outTty_) {
    if (!(graphicsShown_ && InGraphics())) {
      cursorVisible_ = false;
      Refresh();
    }
  } else {
    Snapshot(true);
  }
  finished_ = true;
  RestoreTerminal();
}

void TerminalPlatform::Write(const std::string& bytes) {
  if (outputFailed_) return;
  if (WriteAll(out_, bytes.data(), bytes.size())) return;
  // A closed terminal or a full device: the screens are lost, so the run
  // cannot go on as if they had been seen.
  outputFailed_ = true;
  if (writeFaults_) base::RaiseFault(base::Fault::FileWrite, "standard output");
}

// ---------------------------------------------------------------- timer, speaker

void TerminalPlatform::WaitTicks(long ticks) {
  if (outTty_) Refresh();
  if (ticks <= 0) return;
  // The PC timer: 1193182 Hz / 65536 = 18.2065 ticks per second.
  long double seconds = static_cast<long double>(ticks) * 65536.0L / 1193182.0L;
  timespec until;
  clock_gettime(CLOCK_MONOTONIC, &until);
  long long ns = static_cast<long long>(seconds * 1e9L);
  until.tv_sec += static_cast<time_t>(ns / 1000000000LL);
  until.tv_nsec += static_cast<long>(ns % 1000000000LL);
  if (until.tv_nsec >= 1000000000L) {
    until.tv_sec += 1;
    until.tv_nsec -= 1000000000L;
  }
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    if (outTty_) Refresh();  // e.g. back from a suspension during the pause
  }
}

void TerminalPlatform::Tone() {
  if (outTty_)
    Write("\a");
  else if (isatty(2) == 1)
    WriteText(2, "\a");
}

}  // namespace platform
