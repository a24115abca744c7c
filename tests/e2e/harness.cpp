/*
 * Runs a program on a new pseudo-terminal, or on three pipes, and collects what it writes so that
 * a test can inspect it. On the terminal path, Start forks the program, Pump reads the master
 * side, and Feed hands the bytes to libvterm, whose screen CellAt and the text functions read
 * back. No thread reads in the background, so the screen stays as it was until a call pumps; the
 * waiting functions therefore alternate between pumping and checking. Running reaps the child and
 * stores its status, which WaitExit and the destructor rely on. RunPiped is self-contained and
 * kills a program that overruns its time.
 */
#include "tests/e2e/harness.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vterm.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {

namespace {

// The monotonic clock keeps deadlines right when the wall clock is set during a test.
long long NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// ANSI colour number (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta,
// 6 cyan, 7 white; 8 to 15 bright) to the PC colour index.
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The default test comes first because libvterm marks a default colour with a flag beside its
// ordinary type. For the rest, bit 3 (bright) is kept and the low three bits are mapped: ANSI 12
// gives 8 + kAnsiToPc[4] = 9.
int PcColour(const VTermColor& c, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (!VTERM_COLOR_IS_INDEXED(&c)) return -2;
  int idx = c.indexed.idx;
  if (idx >= 16) return -2;
  return (idx & 8) + kAnsiToPc[idx & 7];
}

// Each continuation byte carries six bits below the lead byte. U+2588, for instance, takes the
// three-byte branch and becomes E2 96 88.
void AppendUtf8(std::string& s, uint32_t cp) {
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Uses the shell convention for signals, so a death by SIGINT (2) gives 130. killedBy may be null
// and is written only for a signal; a status that is neither an exit nor a kill gives -1.
int DecodeStatus(int st, int* killedBy) {
  if (WIFEXITED(st)) return WEXITSTATUS(st);
  if (WIFSIGNALED(st)) {
    if (killedBy) *killedBy = WTERMSIG(st);
    return 128 + WTERMSIG(st);
  }
  return -1;
}

// The child's environment: ours, less what names the terminal, plus defaults and extras.
std::vector<std::string> ChildEnv(const std::vector<std::string>& extra) {
  static const char* const drop[] = {"TERM", "COLORTERM", "TERM_PROGRAM", "TERM_PROGRAM_VERSION",
                                     "KITTY_WINDOW_ID", "WEZTERM_EXECUTABLE", "VTE_VERSION",
                                     "TMUX", "STY", "LC_ALL", "LANG", "LINES", "COLUMNS", "LC_TERMINAL",
                                     "ITERM_SESSION_ID", "KONSOLE_VERSION", "WT_SESSION", "MLTERM"};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string kv(*e);
    std::string name = kv.substr(0, kv.find('='));
    bool skip = false;
    for (const char* d : drop) skip = skip || name == d;
    if (!skip) env.push_back(kv);
  }
  env.push_back("TERM=xterm-256color");
  env.push_back("LANG=C.UTF-8");
  // Each extra entry first removes whatever has its name, including an earlier extra, so the last
  // of several duplicates wins. Without '=', find returns npos and substr yields the whole entry
  // as the name.
  for (const auto& kv : extra) {
    std::string name = kv.substr(0, kv.find('='));
    for (auto it = env.begin(); it != env.end();) {
      if (it->substr(0, it->find('=')) == name)
        it = env.erase(it);
      else
        ++it;
    }
    if (kv.find('=') != std::string::npos) env.push_back(kv);  // a bare NAME only removes it
  }
  return env;
}

// The pointers refer to the strings' own storage, so v must stay alive and unchanged until execve
// has used them. The final null ends the list as execve requires.
std::vector<char*> CStrings(std::vector<std::string>& v) {
  std::vector<char*> p;
  for (auto& s : v) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// The program as a job of a small shell (this process, the session leader):
// in a process group of its own in the foreground, as an interactive shell
// starts it, so that Ctrl-Z stops it.  The shell reports a stop on
// stoppedFd, takes the terminal back, and on a byte from resumeFd gives it
// to the job again and continues it (fg).  It ends with the job's status.
[[noreturn]] void RunAsJob(const std::string& bin, char** argv, char** envp, int stoppedFd, int resumeFd) {
  signal(SIGTTOU, SIG_IGN);  // the shell sets the foreground group from the background
  pid_t job = fork();
  if (job < 0) _exit(127);
  if (job == 0) {
    // Shell and job both set the process group and the foreground group, because either may run
    // first after the fork. The job needs both in place before it executes the program.
    setpgid(0, 0);
    tcsetpgrp(0, getpid());
    // Restored only after tcsetpgrp, which relies on the inherited ignore; an ignored signal would
    // otherwise stay ignored across execve.
    signal(SIGTTOU, SIG_DFL);
    execve(bin.c_str(), argv, envp);
    _exit(127);
  }
  setpgid(job, job);
  tcsetpgrp(0, job);
  for (;;) {
    int st = 0;
    // WUNTRACED makes waitpid return for a stop as well as for an end; without it Ctrl-Z would go
    // unnoticed here.
    if (waitpid(job, &st, WUNTRACED) < 0) {
      if (errno == EINTR) continue;
      _exit(127);
    }
    if (WIFSTOPPED(st)) {
      // The terminal is taken back before the stop is reported, so a test that sees the byte finds
      // the shell in the foreground.
      tcsetpgrp(0, getpgrp());
      ssize_t ignored = ::write(stoppedFd, "s", 1);
      (void)ignored;
      char c;
      while (::read(resumeFd, &c, 1) < 0 && errno == EINTR) {
      }
      // The terminal is handed over before SIGCONT, otherwise the job could wake in the background
      // and be stopped again on touching it. The negative pid addresses the job's whole group.
      tcsetpgrp(0, job);
      kill(-job, SIGCONT);
      continue;
    }
    if (WIFEXITED(st)) _exit(WEXITSTATUS(st));
    _exit(128 + WTERMSIG(st));
  }
}

}  // namespace

// ---------------------------------------------------------------- WorkDir

WorkDir::WorkDir(bool copyData) {
  namespace fs = std::filesystem;
  // mkdtemp replaces the six X characters in place, hence the modifiable string, which then holds
  // the real folder name.
  std::string tmpl = (fs::temp_directory_path() / "arr-e2e-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = tmpl;
  if (copyData) {
    // Only the top level of data/ is copied; subfolders are passed over.
    for (const auto& e : fs::directory_iterator(fs::path(ARR_SOURCE_DIR) / "data"))
      if (e.is_regular_file()) fs::copy_file(e.path(), dir_ / e.path().filename());
  }
}

WorkDir::~WorkDir() {
  // With an error_code, remove_all reports failure without throwing, which a destructor must not
  // do.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

// Creates the file or replaces its whole content; the bytes are written unchanged.
void WorkDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream f(dir_ / name, std::ios::binary | std::ios::trunc);
  f << bytes;
}

std::string WorkDir::Read(const std::string& name) const {
  std::ifstream f(dir_ / name, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool WorkDir::Exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }

// ---------------------------------------------------------------- PtyProgram

struct VtermCallbacks {
  // Called by libvterm while it parses input. Only cursor visibility is recorded, and returning 1
  // tells the library the property was handled.
  static int SetTermProp(VTermProp prop, VTermValue* val, void* user) {
    auto* p = static_cast<PtyProgram*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) p->cursorVisible_ = val->boolean != 0;
    return 1;
  }
  static int Bell(void* user) {
    ++static_cast<PtyProgram*>(user)->bells_;
    return 1;
  }
  // Runs inside vterm_input_write, so an answer is sent while Feed is still processing the query.
  // Queries passed in through FeedEmulator are answered to the program too.
  static void Output(const char* s, size_t len, void* user) {
    // The emulator's answers to queries go back to the program.
    auto* p = static_cast<PtyProgram*>(user);
    if (p->master_ >= 0 && p->emulatorReplies_) {
      ssize_t ignored = ::write(p->master_, s, len);
      (void)ignored;
    }
  }
};

PtyProgram::PtyProgram(const std::string& binary, const std::filesystem::path& workDir) {
  Start(binary, workDir, Options{});
}

PtyProgram::PtyProgram(const std::string& binary, const std::filesystem::path& workDir, const Options& options) {
  Start(binary, workDir, options);
}

void PtyProgram::Start(const std::string& binary, const std::filesystem::path& workDir, const Options& options) {
  rows_ = options.rows;
  cols_ = options.cols;
  replies_ = options.replies;
  // Scripted replies switch the emulator's own off, so a query does not get two answers.
  emulatorReplies_ = options.emulatorReplies && options.replies.empty();
  vt_ = vterm_new(rows_, cols_);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &VtermCallbacks::Output, this);
  screen_ = vterm_obtain_screen(vt_);
  // The table is static because libvterm keeps the pointer to it; the instance travels separately
  // as the user argument.
  static VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = &VtermCallbacks::SetTermProp;
    c.bell = &VtermCallbacks::Bell;
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  if (options.altScreen) vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);

  // Environment, paths and arguments are built before the fork, leaving the child only to use its
  // copies of them.
  std::vector<std::string> env = ChildEnv(options.env);
  std::vector<char*> envp = CStrings(env);
  std::string bin = binary;
  std::string dir = workDir.string();

  // This pipe holds the child back: it blocks until the parent has saved the terminal modes and
  // written one byte. Without it the program could change the modes before they are recorded.
  int go[2];
  if (pipe2(go, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  int stopped[2] = {-1, -1}, resume[2] = {-1, -1};
  if (options.jobControl && (pipe2(stopped, O_CLOEXEC) != 0 || pipe2(resume, O_CLOEXEC) != 0))
    throw std::runtime_error("pipe failed");
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows_);
  ws.ws_col = static_cast<unsigned short>(cols_);
  std::vector<std::string> argStore = options.args;
  std::vector<char*> argvList{bin.data()};
  for (std::string& a : argStore) argvList.push_back(a.data());
  argvList.push_back(nullptr);
  // forkpty makes the child a session leader with the new terminal as its descriptors 0, 1 and 2,
  // already at the requested size.
  pid_ = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    // Child: wait until the parent has recorded the modes, then start.
    char c;
    while (::read(go[0], &c, 1) < 0 && errno == EINTR) {
    }
    // Exit status 126 means the folder could not be entered, and 127 further down that the program
    // could not be executed.
    if (chdir(dir.c_str()) != 0) _exit(126);
    // Ignored signals and the blocked mask both survive execve, so both are reset to keep the test
    // runner's settings out of the program. The calls for SIGKILL and SIGSTOP merely fail.
    for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    char** argv = argvList.data();
    if (options.jobControl) RunAsJob(bin, argv, envp.data(), stopped[1], resume[0]);
    execve(bin.c_str(), argv, envp.data());
    _exit(127);
  }
  if (options.jobControl) {
    // The parent keeps the reading end for stop reports and the writing end for resume requests;
    // the other two ends belong to the shell.
    close(stopped[1]);
    close(resume[0]);
    stoppedFd_ = stopped[0];
    resumeFd_ = resume[1];
  }
  close(go[0]);
  // Non-blocking mode lets Send fall back to Pump when the terminal's input is full, instead of
  // hanging while the program waits for its output to be read.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  // Keeps programs started later from inheriting this terminal's master side.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  tcgetattr(master_, &startModes_);
  ssize_t ignored = ::write(go[1], "g", 1);
  (void)ignored;
  close(go[1]);
}

PtyProgram::~PtyProgram() {
  // Once exited_ is set the child has been reaped and its pid may belong to another process, so it
  // must not be signalled.
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    int st;
    while (waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
    }
  }
  if (master_ >= 0) close(master_);
  if (stoppedFd_ >= 0) close(stoppedFd_);
  if (resumeFd_ >= 0) close(resumeFd_);
  if (vt_) vterm_free(vt_);
}

// Keeps every byte in output_, updates the emulator, then looks for scripted queries. Searching
// the accumulated output finds a query even when it arrived split over two reads.
void PtyProgram::Feed(const char* data, std::size_t n) {
  output_.append(data, n);
  vterm_input_write(vt_, data, n);
  // The scripted terminal: each query answered once, in the order asked.
  for (;;) {
    std::size_t first = std::string::npos, which = 0;
    for (std::size_t i = 0; i < replies_.size(); ++i) {
      std::size_t at = output_.find(replies_[i].first, replyScan_);
      // Picks the query that occurs earliest in the output; when two match at the same offset, the
      // strict comparison favours the pair listed first.
      if (at < first) {
        first = at;
        which = i;
      }
    }
    if (first == std::string::npos) break;
    // Moving past the match ensures one answer per occurrence: a 4-byte query found at offset 10
    // makes the next search start at 14. A pair with an empty answer still consumes its query.
    replyScan_ = first + replies_[which].first.size();
    const std::string& answer = replies_[which].second;
    if (!answer.empty()) {
      ssize_t ignored = ::write(master_, answer.data(), answer.size());
      (void)ignored;
    }
  }
}

void PtyProgram::FeedEmulator(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

// Pumps between checks so the program cannot block on a full terminal before it stops. One report
// byte is consumed per stop, so each stop satisfies one call.
bool PtyProgram::WaitStopped(int timeoutMs) {
  long long deadline = NowMs() + timeoutMs;
  while (NowMs() < deadline) {
    Pump(20);
    pollfd p{stoppedFd_, POLLIN, 0};
    if (poll(&p, 1, 0) == 1) {
      char c;
      return ::read(stoppedFd_, &c, 1) == 1;
    }
  }
  return false;
}

// Wakes the shell in RunAsJob, which is blocked reading this pipe; the byte's value is not
// examined.
void PtyProgram::Resume() {
  ssize_t ignored = ::write(resumeFd_, "c", 1);
  (void)ignored;
}

// A write may accept only part of the bytes, so the rest is retried for up to five seconds. After
// that, or on another error, it returns without reporting what was left unsent.
void PtyProgram::Send(std::string_view bytes) {
  std::size_t done = 0;
  long long deadline = NowMs() + 5000;
  while (done < bytes.size() && NowMs() < deadline) {
    ssize_t w = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (w > 0) {
      done += static_cast<std::size_t>(w);
    } else if (w < 0 && (errno == EAGAIN || errno == EINTR)) {
      Pump(10);  // the program is busy: keep reading its output meanwhile
    } else {
      break;
    }
  }
}

// Reads until the time is used up or the terminal is closed; silence does not end it sooner. Data
// already waiting is still taken after the deadline, so Pump(0) drains what is there.
void PtyProgram::Pump(int ms) {
  long long deadline = NowMs() + ms;
  char buf[65536];
  for (;;) {
    long long left = deadline - NowMs();
    // A negative timeout would make poll wait forever.
    if (left < 0) left = 0;
    pollfd p{master_, POLLIN, 0};
    int r = poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return;
    ssize_t n = ::read(master_, buf, sizeof buf);
    if (n > 0) {
      Feed(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    return;  // EIO: the program has closed the terminal
  }
}

// The screen is checked before the deadline, so text already shown succeeds even with a timeout of
// 0.
bool PtyProgram::WaitForText(std::string_view text, int timeoutMs) {
  long long deadline = NowMs() + timeoutMs;
  for (;;) {
    if (ScreenText().find(text) != std::string::npos) return true;
    if (NowMs() >= deadline) return false;
    Pump(50);
    // The program may have written its last output just before ending, so one more pump collects
    // it before the answer is final.
    if (!Running() && ScreenText().find(text) == std::string::npos) {
      Pump(50);
      return ScreenText().find(text) != std::string::npos;
    }
  }
}

bool PtyProgram::WaitForTextAt(int row, int col, std::string_view text, int timeoutMs) {
  long long deadline = NowMs() + timeoutMs;
  // The byte count serves as the number of cells to compare, so the text should consist of
  // single-byte characters.
  const int len = static_cast<int>(text.size());
  for (;;) {
    if (TextAt(row, col, len) == text) return true;
    if (NowMs() >= deadline) return false;
    Pump(50);
    if (!Running()) {
      Pump(50);
      return TextAt(row, col, len) == text;
    }
  }
}

Cell PtyProgram::CellAt(int row, int col) const {
  Cell out;
  VTermScreenCell c;
  VTermPos pos{row - 1, col - 1};
  // Positions outside the screen give a blank with default colours instead of an error. libvterm
  // counts from 0, hence the subtraction above.
  if (row < 1 || row > rows_ || col < 1 || col > cols_ || !vterm_screen_get_cell(screen_, pos, &c)) {
    out.text = " ";
    return out;
  }
  if (c.chars[0] == 0) {
    out.text = " ";
  } else {
    // A cell can hold a base character followed by combining ones; all of them are appended.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i) AppendUtf8(out.text, c.chars[i]);
  }
  out.fg = PcColour(c.fg, true);
  out.bg = PcColour(c.bg, false);
  // libvterm reports reverse video as an attribute, so the colours are swapped here to give those
  // actually displayed.
  if (c.attrs.reverse) std::swap(out.fg, out.bg);
  return out;
}

std::string PtyProgram::RowText(int row) const {
  std::string s;
  for (int c = 1; c <= cols_; ++c) s += CellAt(row, c).text;
  return s;
}

std::string PtyProgram::TextAt(int row, int col, int length) const {
  std::string s;
  for (int c = col; c < col + length && c <= cols_; ++c) s += CellAt(row, c).text;
  return s;
}

// The newline goes between rows only, so 25 rows have 24 of them, and a search matches across a
// row's end only if its text contains the newline.
std::string PtyProgram::ScreenText() const {
  std::string s;
  for (int r = 1; r <= rows_; ++r) {
    s += RowText(r);
    if (r < rows_) s += '\n';
  }
  return s;
}

int PtyProgram::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int PtyProgram::CursorCol() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

// The emulator is resized before the terminal, so what the program redraws after SIGWINCH is
// interpreted at the new size. Setting the size on the master makes the kernel send that signal.
void PtyProgram::Resize(int rows, int cols) {
  Pump(20);  // what was drawn at the old size first
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ioctl(master_, TIOCSWINSZ, &ws);
}

void PtyProgram::Signal(int sig) {
  if (pid_ > 0 && !exited_) kill(pid_, sig);
}

// waitpid delivers an end only once, so the result is stored here and later calls answer from
// exited_.
bool PtyProgram::Running() {
  if (exited_) return false;
  int st;
  pid_t r = waitpid(pid_, &st, WNOHANG);
  if (r == pid_) {
    exited_ = true;
    status_ = DecodeStatus(st, &killedBy_);
    return false;
  }
  return true;
}

// Pumping while waiting matters: a program blocked on a full terminal buffer would never end. A
// timeout returns -1 and leaves the program running; calling again after the end returns the
// stored status.
int PtyProgram::WaitExit(int timeoutMs) {
  long long deadline = NowMs() + timeoutMs;
  while (Running()) {
    if (NowMs() >= deadline) return -1;
    Pump(20);
  }
  Pump(20);  // what is left in the terminal's buffer
  return status_;
}

struct termios PtyProgram::Modes() const {
  struct termios t {};
  tcgetattr(master_, &t);
  return t;
}

// Compares field by field, so padding and members outside this list have no influence.
bool SameModes(const struct termios& a, const struct termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b);
}

// ---------------------------------------------------------------- RunPiped

PipedRun RunPiped(const std::string& binary, const std::filesystem::path& workDir, const std::string& input,
                  int timeoutMs, const std::vector<std::string>& extraEnv) {
  return RunPiped(binary, {}, workDir, input, timeoutMs, extraEnv);
}

PipedRun RunPiped(const std::string& binary, const std::vector<std::string>& args,
                  const std::filesystem::path& workDir, const std::string& input, int timeoutMs,
                  const std::vector<std::string>& extraEnv) {
  // This setting applies to the whole test process and remains afterwards; the child resets it
  // before execve.
  signal(SIGPIPE, SIG_IGN);  // the program may end before it has read all its input
  PipedRun result;
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) throw std::runtime_error("pipe");
  std::vector<std::string> env = ChildEnv(extraEnv);
  std::vector<char*> envp = CStrings(env);
  std::string bin = binary;
  std::string dir = workDir.string();
  std::vector<std::string> argStore = args;
  std::vector<char*> argvList{bin.data()};
  for (std::string& a : argStore) argvList.push_back(a.data());
  argvList.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    setsid();  // no controlling terminal: nothing of the test's terminal is touched
    // Out of the way of 0, 1 and 2 first (the test may run with them closed).
    int fin = fcntl(in[0], F_DUPFD_CLOEXEC, 10);
    int fout = fcntl(out[1], F_DUPFD_CLOEXEC, 10);
    int ferr = fcntl(err[1], F_DUPFD_CLOEXEC, 10);
    // dup2 leaves close-on-exec off on its copies, so 0, 1 and 2 reach the program while the
    // numbers from 10 up close by themselves.
    dup2(fin, 0);
    dup2(fout, 1);
    dup2(ferr, 2);
    if (chdir(dir.c_str()) != 0) _exit(126);
    for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
    execve(bin.c_str(), argvList.data(), envp.data());
    _exit(127);
  }
  // The parent must drop its copies of the child's ends, or the output pipes would never report
  // end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // A blocking write of a large input could stall while the program itself waits for its output to
  // be read, and neither would proceed.
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  std::size_t written = 0;
  // Closing at once gives the program end of file on its first read.
  if (input.empty()) {
    close(in[1]);
    in[1] = -1;
  }
  long long deadline = NowMs() + timeoutMs;
  bool outOpen = true, errOpen = true;
  char buf[65536];
  while (outOpen || errOpen) {
    long long left = deadline - NowMs();
    if (left <= 0) break;
    // poll skips a negative descriptor, so the input entry becomes inactive once in[1] is -1.
    pollfd p[3] = {{out[0], static_cast<short>(outOpen ? POLLIN : 0), 0},
                   {err[0], static_cast<short>(errOpen ? POLLIN : 0), 0},
                   {in[1], static_cast<short>(in[1] >= 0 ? POLLOUT : 0), 0}};
    int r = poll(p, 3, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    // Any event leads to a read, because a hang-up without data must be read as 0 to mark the
    // stream closed.
    if (p[0].revents) {
      ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n > 0) result.out.append(buf, static_cast<std::size_t>(n));
      else if (n == 0 || errno != EINTR) outOpen = false;
    }
    if (p[1].revents) {
      ssize_t n = ::read(err[0], buf, sizeof buf);
      if (n > 0) result.err.append(buf, static_cast<std::size_t>(n));
      else if (n == 0 || errno != EINTR) errOpen = false;
    }
    if (in[1] >= 0 && p[2].revents) {
      ssize_t n = ::write(in[1], input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      // Closing after the last byte signals end of input; an error such as EPIPE, when the program
      // no longer reads, ends the writing as well.
      if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
        close(in[1]);
        in[1] = -1;
      }
    }
  }
  if (in[1] >= 0) close(in[1]);
  close(out[0]);
  close(err[0]);
  int st = 0;
  // The output gathered so far stays in the result. The waitpid after the kill prevents a zombie.
  if (outOpen || errOpen) {  // timed out
    kill(pid, SIGKILL);
    waitpid(pid, &st, 0);
    result.status = -1;
    return result;
  }
  // Output closed: the program is ending; wait for it within the time left.
  for (;;) {
    // A program can close its outputs and keep running, so this polls every 5 ms instead of
    // blocking past the deadline.
    pid_t r = waitpid(pid, &st, WNOHANG);
    if (r == pid) break;
    if (NowMs() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &st, 0);
      result.status = -1;
      return result;
    }
    usleep(5000);
  }
  result.status = DecodeStatus(st, nullptr);
  return result;
}

// The key must be followed by a colon and exactly one space. The added 4 covers two quotes, colon
// and space: in {"gain": 12.5} the match is at 1, the value starts at 1 + 4 + 4 = 9 and ends
// before the brace.
std::string JsonValue(const std::string& json, const std::string& key, std::size_t from) {
  const std::size_t k = json.find("\"" + key + "\": ", from);
  if (k == std::string::npos) return "<missing " + key + ">";
  const std::size_t b = k + key.size() + 4;
  std::size_t e = b;
  if (json[b] == '[') {
    // Depth counting finds the matching bracket, so [[1,2],[3]] is returned whole; the increment
    // after the loop includes the closing bracket.
    int depth = 0;
    for (; e < json.size(); ++e) {
      if (json[e] == '[') ++depth;
      if (json[e] == ']' && --depth == 0) break;
    }
    ++e;
  } else {
    while (e < json.size() && json[e] != ',' && json[e] != '}' && json[e] != '\n') ++e;
  }
  return json.substr(b, e - b);
}

}  // namespace e2e
