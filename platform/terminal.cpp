#include "platform/terminal.h"

#include <chafa.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

#include "platform/fault.h"
#include "platform/fp_traps.h"
#include "platform/graphics.h"

extern char** environ;

namespace platform {

namespace {

// ---------------------------------------------------------------- output

// Cancel a sequence cut short by a signal (CAN), reset the colours, autowrap
// back on, cursor shown, cursor to the start of the line below the 25 rows
// (a terminal of exactly 25 rows scrolls by one).
constexpr char kRestoreSequence[] = "\x18\x1b[0m\x1b[?7h\x1b[?25h\x1b[25;1H\r\n";
// Autowrap off (so the last cell of row 25 never scrolls), cursor hidden,
// colours reset, the whole terminal cleared.
constexpr char kStartSequence[] = "\x1b[?7l\x1b[?25l\x1b[0m\x1b[H\x1b[2J";
// Delete every kitty image (they are not cleared by erasing the screen).
constexpr char kKittyDeleteAll[] = "\x1b_Ga=d\x1b\\";

// Async-signal-safe: write everything, retrying on EINTR; give up on error.
void WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd pf{fd, POLLOUT, 0};
        ::poll(&pf, 1, 100);
        continue;
      }
      return;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

void WriteText(int fd, const char* s) { WriteAll(fd, s, std::strlen(s)); }

long long NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// PC colour index (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
// 6 brown, 7 light grey, 8 to 15 the bright ones) to the ANSI colour number
// (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white).
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendSgr(std::string& out, int fg, int bg) {
  int f = (fg & 8 ? 90 : 30) + kPcToAnsi[fg & 7];
  int b = (bg & 8 ? 100 : 40) + kPcToAnsi[bg & 7];
  out += "\x1b[";
  out += std::to_string(f);
  out += ';';
  out += std::to_string(b);
  out += 'm';
}

void AppendMove(std::string& out, int row, int col) {  // from 1
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(col);
  out += 'H';
}

char Printable(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u < 0x20 || u == 0x7F) return ' ';
  if (u >= 0x80) return '?';  // the screen is ASCII; a stray byte must not start a UTF-8 sequence
  return c;
}

bool Utf8Locale() {
  const char* vars[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  for (const char* v : vars) {
    const char* s = std::getenv(v);
    if (s && *s) {
      std::string t(s);
      for (auto& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      return t.find("utf-8") != std::string::npos || t.find("utf8") != std::string::npos;
    }
  }
  return false;
}

// ---------------------------------------------------------------- signals

// What a signal handler needs to put the terminal back; filled by RunProgram
// before the handlers are installed, read only by the handlers.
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

// ---------------------------------------------------------------- platform

TerminalPlatform::TerminalPlatform(int inFd, int outFd) : in_(inFd), out_(outFd) {}

TerminalPlatform::~TerminalPlatform() {
  if (started_ && !finished_) RestoreTerminal();
  if (termInfo_) {
    FpTrapsOff off;
    chafa_term_info_unref(termInfo_);
  }
}

bool TerminalPlatform::Start(std::string* error) {
  inTty_ = isatty(in_) == 1;
  outTty_ = isatty(out_) == 1;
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
      struct termios raw = saved_;
      raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
      raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
      // ISIG stays on: Ctrl-C interrupts (and the terminal is restored).
      raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
      raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
      raw.c_cflag |= CS8;
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      raw.c_cc[VSUSP] = _POSIX_VDISABLE;  // Ctrl-Z is a key, not a stop with a raw terminal
      if (tcsetattr(in_, TCSANOW, &raw) == 0) rawSet_ = true;
    } else {
      inTty_ = false;
    }
  }
  started_ = true;
  if (outTty_) Write(kStartSequence);
  shownValid_ = false;
  shownCursor_ = 0;
  return true;
}

void TerminalPlatform::RestoreTerminal() {
  g_restoreArmed = 0;  // the signal handlers have nothing left to do
  if (outTty_) Write(kRestoreSequence);
  if (rawSet_) {
    tcsetattr(in_, TCSANOW, &saved_);
    rawSet_ = false;
  }
}

void TerminalPlatform::Finish() {
  if (!started_ || finished_) return;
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

void TerminalPlatform::Write(const std::string& bytes) { WriteAll(out_, bytes.data(), bytes.size()); }

// ---------------------------------------------------------------- screen

void TerminalPlatform::Refresh() {
  if (!outTty_ || !started_ || finished_) return;
  if (g_resized) {  // the terminal may have reflowed: draw it all again
    g_resized = 0;
    shownValid_ = false;
  }
  if (graphicsShown_) {
    if (InGraphics()) return;  // the plot stays until the caller clears the screen
    graphicsShown_ = false;
    shownValid_ = false;
  }
  std::string out;
  if (!shownValid_) {
    out += "\x1b[0m\x1b[2J";
    if (kittyUsed_) out += kKittyDeleteAll;
  }
  int termRow = -1, termCol = -1;  // where the terminal's cursor is, -1 unknown
  int curFg = -1, curBg = -1;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      const Cell& cell = cells_[r][c];
      if (shownValid_ && cell == shown_[r][c]) continue;
      if (termRow == r && termCol >= 0 && termCol < c && c - termCol <= 6) {
        // A short gap of unchanged cells: writing them again is shorter than a move.
        for (int g = termCol; g < c; ++g) {
          const Cell& gap = cells_[r][g];
          if (gap.fg != curFg || gap.bg != curBg) {
            AppendSgr(out, gap.fg, gap.bg);
            curFg = gap.fg;
            curBg = gap.bg;
          }
          out += Printable(gap.ch);
        }
      } else if (termRow != r || termCol != c) {
        AppendMove(out, r + 1, c + 1);
      }
      if (cell.fg != curFg || cell.bg != curBg) {
        AppendSgr(out, cell.fg, cell.bg);
        curFg = cell.fg;
        curBg = cell.bg;
      }
      out += Printable(cell.ch);
      termRow = r;
      termCol = c + 1 < kCols ? c + 1 : -1;  // autowrap is off: the cursor stays in column 80
    }
  }
  shown_ = cells_;
  shownValid_ = true;
  if (cursorVisible_) {
    AppendMove(out, row_, col_ > kCols ? kCols : col_);
    if (shownCursor_ != 1) out += "\x1b[?25h";
    shownCursor_ = 1;
  } else if (shownCursor_ != 0) {
    out += "\x1b[?25l";
    shownCursor_ = 0;
  }
  if (!out.empty()) Write(out);
}

void TerminalPlatform::SetCursorVisible(bool visible) { cursorVisible_ = visible; }

void TerminalPlatform::NoteLineWait() {
  if (!outTty_) Snapshot(false);
}

void TerminalPlatform::Snapshot(bool force) {
  if (outTty_) return;
  std::string text = ScreenText();
  text += '\n';
  if (InGraphics() && !plotName_.empty()) text += "Plot saved as " + plotName_ + "\n";
  // A plot's key wait is one wait, whatever keys it throws away meanwhile.
  if (!force && text == lastSnapshot_ && (!keyTakenSinceSnapshot_ || InGraphics())) return;
  Write(text);
  lastSnapshot_ = std::move(text);
  keyTakenSinceSnapshot_ = false;
}

// ---------------------------------------------------------------- keyboard

bool TerminalPlatform::FillQueue(bool block) {
  for (;;) {
    if (!keys_.empty()) return true;
    if (auto k = decoder_.Next(false)) {
      keys_.push_back(*k);
      continue;
    }
    if (eof_) {
      if (auto k = decoder_.Next(true)) {
        keys_.push_back(*k);
        continue;
      }
      return false;
    }
    int timeout;
    if (decoder_.Pending()) {
      long long left = escDeadlineMs_ - NowMs();
      if (left <= 0) {
        if (auto k = decoder_.Next(true)) keys_.push_back(*k);
        continue;
      }
      timeout = static_cast<int>(left);
    } else {
      timeout = block ? -1 : 0;
      // On a terminal, an LF typed later is a key of its own, not the end
      // of a CR LF pair (that only comes in one piece, from a pipe or paste).
      if (inTty_) decoder_.ForgetCr();
    }
    pollfd p{in_, POLLIN, 0};
    int r = ::poll(&p, 1, timeout);
    if (r < 0) {
      if (errno == EINTR) {
        if (block && outTty_) Refresh();  // e.g. after a resize
        continue;
      }
      eof_ = true;
      continue;
    }
    if (r == 0) {
      if (!decoder_.Pending() && !block) return false;
      continue;
    }
    char buf[512];
    ssize_t n = ::read(in_, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      eof_ = true;
      continue;
    }
    if (n == 0) {
      eof_ = true;
      continue;
    }
    bool wasPending = decoder_.Pending();
    decoder_.Feed(std::string_view(buf, static_cast<std::size_t>(n)));
    if (!wasPending) escDeadlineMs_ = NowMs() + kEscapeTimeoutMs;
  }
}

void TerminalPlatform::WaitPoint() {
  if (outTty_)
    Refresh();
  else if (!cursorVisible_)  // while a line is typed, its start was the wait
    Snapshot(false);
}

bool TerminalPlatform::KeyWaiting() {
  if (outTty_) Refresh();
  return FillQueue(false);
}

void TerminalPlatform::WaitUntilKeyWaiting() {
  WaitPoint();
  if (!FillQueue(true)) RaiseFault(Fault::EndOfInput, "the input ended where a key was due");
}

int TerminalPlatform::ReadKey() {
  WaitPoint();
  if (!FillQueue(true)) RaiseFault(Fault::EndOfInput, "the input ended where a key was due");
  int k = keys_.front();
  keys_.pop_front();
  keyTakenSinceSnapshot_ = true;
  return k;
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
  }
}

void TerminalPlatform::Tone() {
  if (outTty_)
    Write("\a");
  else if (isatty(2) == 1)
    WriteText(2, "\a");
}

// ---------------------------------------------------------------- graphics

void TerminalPlatform::PresentGraphics(const std::string& pngName) {
  plotName_ = pngName;
  if (!outTty_ || !started_ || finished_) return;  // the snapshot at the key wait names the PNG
  const Surface& s = Graphics();
  const int w = s.Width(), h = s.Height();
  std::vector<Rgb> px = s.DisplayPixels();
  if (w <= 0 || h <= 0 || px.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return;
  std::vector<guint8> rgb(static_cast<std::size_t>(w) * h * 3);
  for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) {
    rgb[3 * i] = px[i].r;
    rgb[3 * i + 1] = px[i].g;
    rgb[3 * i + 2] = px[i].b;
  }

  // The terminal in cells and, if it says, in pixels.
  winsize ws{};
  int cols = kCols, rows = kRows, cellW = 0, cellH = 0;
  if (ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    cols = ws.ws_col;
    rows = ws.ws_row;
    if (ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
      cellW = ws.ws_xpixel / cols;
      cellH = ws.ws_ypixel / rows;
    }
  }
  if (cellW <= 0 || cellH <= 0) {
    cellW = 10;  // a typical cell of twice its width in height
    cellH = 20;
  }
  // The largest 4:3 rectangle in the terminal, one row left for the cursor.
  const long availW = static_cast<long>(cols) * cellW;
  const long availH = static_cast<long>(rows > 1 ? rows - 1 : 1) * cellH;
  long dispW, dispH;
  if (availW * 3 > availH * 4) {
    dispH = availH;
    dispW = availH * 4 / 3;
  } else {
    dispW = availW;
    dispH = availW * 3 / 4;
  }
  int canvasCols = static_cast<int>(dispW / cellW);
  int canvasRows = static_cast<int>(dispH / cellH);
  if (canvasCols < 1) canvasCols = 1;
  if (canvasRows < 1) canvasRows = 1;

  std::string out = "\x1b[0m\x1b[?25l\x1b[2J";
  if (kittyUsed_) out += kKittyDeleteAll;
  out += "\x1b[H";
  {
    FpTrapsOff off;  // library code may raise floating-point exceptions on purpose
    if (!termInfo_) termInfo_ = chafa_term_db_detect(chafa_term_db_get_default(), environ);
    ChafaPixelMode pixelMode = CHAFA_PIXEL_MODE_SYMBOLS;
    if (chafa_term_info_have_seq(termInfo_, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
      pixelMode = CHAFA_PIXEL_MODE_KITTY;
    else if (chafa_term_info_have_seq(termInfo_, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE))
      pixelMode = CHAFA_PIXEL_MODE_ITERM2;
    else if (chafa_term_info_have_seq(termInfo_, CHAFA_TERM_SEQ_BEGIN_SIXELS))
      pixelMode = CHAFA_PIXEL_MODE_SIXELS;

    ChafaCanvasMode canvasMode = CHAFA_CANVAS_MODE_FGBG;
    if (chafa_term_info_have_seq(termInfo_, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT))
      canvasMode = CHAFA_CANVAS_MODE_TRUECOLOR;
    else if (chafa_term_info_have_seq(termInfo_, CHAFA_TERM_SEQ_SET_COLOR_FG_256))
      canvasMode = CHAFA_CANVAS_MODE_INDEXED_240;
    else if (chafa_term_info_have_seq(termInfo_, CHAFA_TERM_SEQ_SET_COLOR_FG_16))
      canvasMode = CHAFA_CANVAS_MODE_INDEXED_16;

    ChafaSymbolMap* symbols = chafa_symbol_map_new();
    if (Utf8Locale()) {
      // Blocks, box-drawing lines and diagonals: the symbols most fonts have.
      chafa_symbol_map_add_by_tags(symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_BORDER |
                                                                         CHAFA_SYMBOL_TAG_SPACE |
                                                                         CHAFA_SYMBOL_TAG_DIAGONAL));
      chafa_symbol_map_remove_by_tags(symbols,
                                      static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_WIDE | CHAFA_SYMBOL_TAG_INVERTED));
    } else {
      chafa_symbol_map_add_by_tags(symbols, CHAFA_SYMBOL_TAG_ASCII);
    }
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, canvasCols, canvasRows);
    chafa_canvas_config_set_cell_geometry(config, cellW, cellH);
    chafa_canvas_config_set_pixel_mode(config, pixelMode);
    chafa_canvas_config_set_canvas_mode(config, pixelMode == CHAFA_PIXEL_MODE_SYMBOLS ? canvasMode
                                                                                    : CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_symbol_map(config, symbols);
    ChafaCanvas* canvas = chafa_canvas_new(config);
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, rgb.data(), w, h, w * 3);
    GString* printed = chafa_canvas_print(canvas, termInfo_);
    // Output post-processing is off in raw mode: a row end needs its CR.
    for (gsize i = 0; i < printed->len; ++i) {
      char c = printed->str[i];
      if (c == '\n') out += '\r';
      out += c;
    }
    g_string_free(printed, TRUE);
    chafa_canvas_unref(canvas);
    chafa_canvas_config_unref(config);
    chafa_symbol_map_unref(symbols);
    switch (pixelMode) {
      case CHAFA_PIXEL_MODE_KITTY: lastProtocol_ = "kitty"; kittyUsed_ = true; break;
      case CHAFA_PIXEL_MODE_ITERM2: lastProtocol_ = "iterm2"; break;
      case CHAFA_PIXEL_MODE_SIXELS: lastProtocol_ = "sixels"; break;
      default: lastProtocol_ = "symbols"; break;
    }
  }
  out += "\x1b[0m";
  Write(out);
  shownCursor_ = 0;
  graphicsShown_ = true;
  shownValid_ = false;  // the text screen comes back whole when the caller clears
}

// ---------------------------------------------------------------- RunProgram

int RunProgram(void (*body)()) {
  TerminalPlatform tp(STDIN_FILENO, STDOUT_FILENO);
  // No terminating signal between raw mode and the handlers that undo it.
  sigset_t block, old;
  sigemptyset(&block);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) sigaddset(&block, s);
  sigprocmask(SIG_BLOCK, &block, &old);
  std::string error;
  if (!tp.Start(&error)) {
    sigprocmask(SIG_SETMASK, &old, nullptr);
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  // The handlers restore the terminal from what Start saved.
  g_restore.inFd = STDIN_FILENO;
  g_restore.outFd = STDOUT_FILENO;
  g_restore.ttyOut = tp.OutputIsTerminal();
  g_restore.raw = tp.rawSet_;
  g_restore.saved = tp.saved_;
  CopyLine(g_restore.fpeDiv, sizeof g_restore.fpeDiv, ProgramFault{Fault::DivisionByZero, {}}.Message());
  CopyLine(g_restore.fpeOvf, sizeof g_restore.fpeOvf, ProgramFault{Fault::Overflow, {}}.Message());
  CopyLine(g_restore.fpeInv, sizeof g_restore.fpeInv, ProgramFault{Fault::InvalidOperation, {}}.Message());
  CopyLine(g_restore.fpeOther, sizeof g_restore.fpeOther, "Error: Arithmetic fault");
  InstallHandlers();
  g_restoreArmed = 1;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  SetCurrent(&tp);

  int status = 0;
  std::string report;
  EnableFpTraps();
  try {
    body();
  } catch (const ProgramEnd& e) {
    status = e.status;
  } catch (const ProgramFault& f) {
    status = 1;
    report = f.Message();
  } catch (const std::bad_alloc&) {
    status = 1;
    report = ProgramFault{Fault::OutOfMemory, {}}.Message();
  } catch (const std::exception& e) {
    status = 1;
    report = std::string("Error: ") + e.what();
  } catch (...) {
    status = 1;
    report = "Error: Unexpected failure";
  }
  DisableFpTraps();
  try {
    tp.Finish();
  } catch (...) {
  }
  SetCurrent(nullptr);
  if (!report.empty()) std::fprintf(stderr, "%s\n", report.c_str());
  std::fflush(stdout);
  std::fflush(stderr);
  return status;
}

}  // namespace platform
