#include "platform/fullscreen_terminal.h"

#include <errno.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "base/fault.h"
#include "platform/signals.h"
#include "platform/tty_io.h"

namespace platform {

namespace {

// The alternate screen, autowrap off (the last cell never scrolls), the
// cursor hidden, bracketed paste on (pasted text comes marked, so that it
// is not taken as keys), the colours reset and the screen cleared; and
// back: a sequence cut short by a signal cancelled (CAN), colours reset,
// autowrap, cursor and plain paste back, the normal screen with the shell's
// text as it was.
constexpr char kEnterSequence[] = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[?2004h\x1b[0m\x1b[H\x1b[2J";
constexpr char kLeaveSequence[] = "\x18\x1b[0m\x1b[2J\x1b[?7h\x1b[?25h\x1b[?2004l\x1b[?1049l";


// A character a terminal without UTF-8 can show: a braille pattern as the
// dots of its upper and lower half, anything else beyond ASCII as '?'.
char AsciiOf(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<char>(c);
  if (c >= 0x2800 && c <= 0x28FF) {
    const unsigned bits = static_cast<unsigned>(c - 0x2800);
    const bool upper = bits & 0x1B, lower = bits & 0xE4;
    return upper && lower ? ':' : upper ? '\'' : lower ? '.' : ' ';
  }
  return c < 0x20 || c == 0x7F ? ' ' : '?';
}

void AppendStyle(std::string& out, const GridCell& c) {
  out += "\x1b[0";
  if (c.bold) out += ";1";
  if (c.reverse) out += ";7";
  if (c.fg >= 0 && c.fg < 8) out += ";" + std::to_string(30 + c.fg);
  if (c.bg >= 0 && c.bg < 8) out += ";" + std::to_string(40 + c.bg);
  out += 'm';
}

bool SameStyle(const GridCell& a, const GridCell& b) {
  return a.fg == b.fg && a.bg == b.bg && a.bold == b.bold && a.reverse == b.reverse;
}

}  // namespace

TerminalFullScreen::TerminalFullScreen(int inFd, int outFd) : in_(inFd), out_(outFd) {}

TerminalFullScreen::~TerminalFullScreen() { Finish(); }

bool TerminalFullScreen::Start(int minCols, int minRows, std::string* error) {
  if (isatty(in_) != 1 || isatty(out_) != 1) {
    *error = "This mode needs a terminal: standard input and output must be a terminal.";
    return false;
  }
  const char* term = std::getenv("TERM");
  if (!term || !*term || std::strcmp(term, "dumb") == 0) {
    *error = std::string("This program needs a terminal with cursor addressing; TERM is ") +
             (term && *term ? std::string("\"") + term + "\"." : std::string("not set."));
    return false;
  }
  const WindowSize size = Size();
  if (size.cols < minCols || size.rows < minRows) {
    *error = "This program needs a terminal of at least " + std::to_string(minCols) + " x " +
             std::to_string(minRows) + " characters; this one is " + std::to_string(size.cols) + " x " +
             std::to_string(size.rows) + ".";
    return false;
  }
  unicode_ = Utf8Locale();
  // No terminating signal between raw mode and the handlers that undo it.
  sigset_t old;
  BlockTerminatingSignals(&old);
  if (tcgetattr(in_, &saved_) == 0) {
    // Ctrl-C comes as a key (the character 3), so that the screen can ask
    // about unsaved changes first; Ctrl-Z suspends the program and
    // Ctrl-Backslash ends it, each with the terminal put back.
    struct termios raw = RawMode(saved_);
    raw.c_cc[VINTR] = _POSIX_VDISABLE;
    if (tcsetattr(in_, TCSANOW, &raw) == 0) {
      rawSet_ = true;
      raw_ = raw;
    }
  }
  SetScreenSequences(kLeaveSequence, kEnterSequence);
  ArmSignalRestore(in_, out_, true, rawSet_, saved_, raw_);
  started_ = true;
  TakeResize();  // a size change before the start is no change of the view
  TakeResume();
  Write(kEnterSequence);
  RestoreSignalMask(old);
  return true;
}

void TerminalFullScreen::Finish() {
  if (!started_) return;
  started_ = false;
  // A signal that comes meanwhile waits until the terminal is back.
  sigset_t old;
  BlockTerminatingSignals(&old);
  DisarmSignalRestore();
  WriteAll(out_, kLeaveSequence, sizeof kLeaveSequence - 1);
  if (rawSet_) tcsetattr(in_, TCSANOW, &saved_);
  rawSet_ = false;
  SetScreenSequences(nullptr, nullptr);
  RestoreSignalMask(old);
}

void TerminalFullScreen::Write(const std::string& bytes) {
  if (!WriteAll(out_, bytes.data(), bytes.size())) base::RaiseFault(base::Fault::FileWrite, "standard output");
}

WindowSize TerminalFullScreen::Size() {
  winsize ws{};
  if (ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) return {ws.ws_col, ws.ws_row};
  return {80, 25};  // a terminal that does not know its size
}

void TerminalFullScreen::NoteSignals() {
  if (TakeResize()) redraw_ = true;
  if (TakeResume()) redraw_ = true;
  if (redraw_) shownValid_ = false;
}

bool TerminalFullScreen::TakeRedraw() {
  NoteSignals();
  const bool r = redraw_;
  redraw_ = false;
  return r;
}

void TerminalFullScreen::TakeDecoded(bool flush) {
  while (auto k = decoder_.Next(flush)) keys_.push_back({*k, decoder_.Modifiers(), decoder_.FromPaste()});
}

bool TerminalFullScreen::ReadInput(int timeoutMs) {
  // Bytes already waiting came at any time since the input was last seen
  // empty; bytes that end a wait came together, within one read.
  pollfd p{in_, POLLIN, 0};
  int r = ::poll(&p, 1, 0);
  bool waited = false;
  if (r == 0) {
    quietSinceMs_ = NowMs();
    if (timeoutMs == 0) return false;
    r = ::poll(&p, 1, timeoutMs);
    waited = true;
    if (r == 0) quietSinceMs_ = NowMs();
  }
  if (r < 0) {
    if (errno != EINTR) eof_ = true;
    return false;
  }
  if (r == 0) return false;
  char buf[512];
  const ssize_t n = ::read(in_, buf, sizeof buf);
  if (n < 0) {
    if (errno != EINTR && errno != EAGAIN) eof_ = true;
    return false;
  }
  if (n == 0) {
    eof_ = true;
    return false;
  }
  const long long now = NowMs();
  const long long spread = waited ? 0 : now - quietSinceMs_;
  if (static_cast<std::size_t>(n) < sizeof buf) quietSinceMs_ = now;
  if (!decoder_.Pending()) escDeadlineMs_ = now + kEscapeTimeoutMs;
  decoder_.Feed(std::string_view(buf, static_cast<std::size_t>(n)));
  // The keys of one read that came faster than anyone types are pasted
  // text, as a bracketed paste is.
  const std::size_t first = keys_.size();
  TakeDecoded(false);
  const std::vector<KeyPress> burst(keys_.begin() + static_cast<std::ptrdiff_t>(first), keys_.end());
  if (FasterThanTyping(burst, spread))
    for (std::size_t i = first; i < keys_.size(); ++i) keys_[i].pasted = true;
  return true;
}

std::vector<KeyPress> TerminalFullScreen::TakeKeys(int timeoutMs) {
  const long long deadline = timeoutMs < 0 ? -1 : NowMs() + timeoutMs;
  for (;;) {
    TakeDecoded(false);
    if (decoder_.Pending() && (eof_ || NowMs() >= escDeadlineMs_)) TakeDecoded(true);
    if (!keys_.empty()) {
      // What else is waiting comes in the same batch.
      while (ReadInput(0)) {
      }
      std::vector<KeyPress> keys;
      keys.swap(keys_);
      return keys;
    }
    if (eof_) base::RaiseFault(base::Fault::EndOfInput, "the input ended where a key was due");
    NoteSignals();
    if (redraw_) return {};
    const long long now = NowMs();
    if (deadline >= 0 && now >= deadline && !decoder_.Pending()) return {};
    // A resize or a resume between the check and the wait is seen within
    // a tenth of a second.
    long long wait = 100;
    if (deadline >= 0) wait = std::min(wait, deadline - now);
    if (decoder_.Pending()) wait = std::min(wait, escDeadlineMs_ - now);
    ReadInput(static_cast<int>(std::max(0LL, wait)));
  }
}

void TerminalFullScreen::Draw(const CellGrid& grid) {
  NoteSignals();
  std::string out;
  const bool full = !shownValid_ || shown_.cols != grid.cols || shown_.rows != grid.rows;
  if (full) out += "\x1b[0m\x1b[2J";
  GridCell style{};
  bool styleKnown = false;
  int atRow = -1, atCol = -1;
  for (int r = 0; r < grid.rows; ++r) {
    for (int c = 0; c < grid.cols; ++c) {
      const GridCell& cell = grid.At(r, c);
      if (!full && cell == shown_.At(r, c)) continue;
      if (atRow != r || atCol != c) out += "\x1b[" + std::to_string(r + 1) + ";" + std::to_string(c + 1) + "H";
      if (!styleKnown || !SameStyle(style, cell)) {
        AppendStyle(out, cell);
        style = cell;
        styleKnown = true;
      }
      if (unicode_ && cell.ch >= 0x80)
        AppendUtf8(out, cell.ch);
      else
        out += AsciiOf(cell.ch);
      atRow = r;
      atCol = c + 1 < grid.cols ? c + 1 : -1;
    }
  }
  if (styleKnown) out += "\x1b[0m";
  // Every frame ends with the (hidden) cursor at home, a sequence sent
  // nowhere else but at the set-up: a reader of the output (the latency
  // benchmark) can tell where a frame ends.
  out += "\x1b[H";
  shown_ = grid;
  shownValid_ = true;
  Write(out);
}

void TerminalFullScreen::Beep() { Write("\a"); }

}  // namespace platform
