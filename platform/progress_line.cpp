#include "platform/progress_line.h"

#include "base/shown_text.h"

#include <errno.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <system_error>

#include "platform/threads.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Draws and erasures of the line, one at a time; what is on the terminal.
std::mutex g_drawMutex;
// The width of the line now shown (0: none), and its blanks, for an erasure
// from a signal handler.
std::atomic<int> g_shownWidth{0};
char g_blanks[256];

constexpr long long kFirstDrawMs = 1000;  // work shorter than this shows nothing
constexpr long long kRedrawMs = 100;      // at most ten draws a second
constexpr std::size_t kMaxWidth = 79;     // one line of an 80-column terminal

void WriteAll(const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = write(STDERR_FILENO, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;  // a terminal that is gone: the line simply stops
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Carriage return, blanks over the shown line, carriage return.  Needs
// g_drawMutex (or a signal handler).
void EraseShown() {
  const int width = g_shownWidth.exchange(0);
  if (width <= 0) return;
  std::string e = "\r" + std::string(static_cast<std::size_t>(width), ' ') + "\r";
  WriteAll(e.data(), e.size());
}

std::string Seconds(long long ms) {
  const long long s = (ms + 500) / 1000;
  if (s < 60) return std::to_string(s) + " s";
  return std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s";
}

}  // namespace

std::string ProgressText(const std::string& label, int done, int total, const std::string& unit, long long elapsedMs,
                         const std::string& note) {
  std::string t = label + ": " + std::to_string(done) + " of " + std::to_string(total) + " " + unit + ", ";
  if (!note.empty()) t += note + ", ";
  if (done <= 0) return t + Seconds(elapsedMs);
  // The time left at the pace so far (whole milliseconds: no floating point
  // on the clock thread).
  const long long left = elapsedMs / done * (total > done ? total - done : 0);
  return t + "about " + Seconds(left) + " left";
}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void EraseProgressLine() {
  std::lock_guard<std::mutex> lock(g_drawMutex);
  EraseShown();
}

void WriteErrBelowProgress(std::string_view text) {
  std::lock_guard<std::mutex> lock(g_drawMutex);
  EraseShown();
  WriteAll(text.data(), text.size());
}

void EraseProgressLineFromSignal() {
  const int width = g_shownWidth.exchange(0);
  if (width <= 0) return;
  const std::size_t n = static_cast<std::size_t>(width) < sizeof g_blanks ? static_cast<std::size_t>(width) : sizeof g_blanks;
  WriteAll("\r", 1);
  WriteAll(g_blanks, n);
  WriteAll("\r", 1);
}

ProgressLine::ProgressLine(std::string label, int total, std::string unit, bool shown, bool onPipeToo)
    : label_(base::ShownText(label)), unit_(std::move(unit)), total_(total) {
  if (!shown || !(onPipeToo || StandardErrorIsTerminal())) return;
  std::memset(g_blanks, ' ', sizeof g_blanks);
  // The clock thread takes no signal meant for the program.  When the
  // system cannot start it (a process or memory limit), there is no line.
  try {
    clock_ = std::thread([this] {
      BlockSignalsOnWorkerThread();
      Run();
    });
  } catch (const std::system_error&) {
  }
}

ProgressLine::~ProgressLine() { Done(); }

void ProgressLine::Update(int done) { done_.store(done); }

void ProgressLine::SetNote(std::string note) {
  std::lock_guard<std::mutex> lock(mutex_);
  note_ = std::move(note);
}

void ProgressLine::Done() {
  if (!clock_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  clock_.join();
  EraseProgressLine();
}

void ProgressLine::Run() {
  const Clock::time_point start = Clock::now();
  std::string last;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (wake_.wait_for(lock, std::chrono::milliseconds(kRedrawMs), [this] { return stop_; })) return;
    const long long elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    if (elapsed < kFirstDrawMs) continue;
    // Within one line of the terminal: a long label is cut short.
    std::size_t width = kMaxWidth;
    winsize ws{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 1 && ws.ws_col - 1u < width) width = ws.ws_col - 1u;
    const int done = done_.load();
    std::string text = ProgressText(label_, done, total_, unit_, elapsed, note_);
    if (text.size() > width) {
      const std::size_t rest = text.size() - label_.size();
      text = rest + 3 < width
                 ? ProgressText(label_.substr(0, width - rest - 3) + "...", done, total_, unit_, elapsed, note_)
                 : text.substr(0, width);
    }
    std::lock_guard<std::mutex> draw(g_drawMutex);
    const int shown = g_shownWidth.load();
    if (text == last && shown > 0) continue;
    // Over the line shown before, blanks past its end.
    std::string line = "\r" + text;
    if (static_cast<int>(text.size()) < shown) line += std::string(static_cast<std::size_t>(shown) - text.size(), ' ');
    WriteAll(line.data(), line.size());
    g_shownWidth.store(static_cast<int>(text.size()) > shown ? static_cast<int>(text.size()) : shown);
    last = text;
  }
}

}  // namespace platform
