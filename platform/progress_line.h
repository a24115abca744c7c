// The progress line of a command-line mode that takes a while, on standard
// error: "sweep YAGI12.DAT: 120 of 2001 points, about 18 s left".
//
// It shows only when standard error is a terminal (and the mode has not
// been asked to be quiet), only once the work has taken a second, is redrawn
// by a clock thread at most ten times a second (so it keeps counting the
// seconds through a long step), and is erased when the work is done, when
// anything else is written to standard error, and before a fault's error
// line.  The work only reports how far it is.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace platform {

class ProgressLine {
 public:
  // total things of the kind unit ("points", "steps") are to be done.
  // Nothing is ever drawn unless shown and standard error is a terminal
  // (or onPipeToo: a run that asks for the line wherever its standard error
  // goes).
  ProgressLine(std::string label, int total, std::string unit, bool shown, bool onPipeToo = false);
  ~ProgressLine();  // Done()
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // done of the total are done.
  void Update(int done);
  // A short note shown after the count ("best 14.2 dBi"), until replaced.
  void SetNote(std::string note);
  // The work is over: the line is erased and not drawn again.
  void Done();

 private:
  void Run();

  std::string label_, unit_, note_;
  int total_ = 0;
  std::atomic<int> done_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread clock_;
};

// The text of the line after elapsedMs with done of total done:
// "LABEL: DONE of TOTAL UNIT, about N s left" ("..., N s" before the first is
// done); a note goes after the count: "LABEL: DONE of TOTAL UNIT, NOTE, ...".
std::string ProgressText(const std::string& label, int done, int total, const std::string& unit, long long elapsedMs,
                         const std::string& note = {});

// Erase the progress line now on the terminal, if any.  The second form is
// safe in a signal handler.
void EraseProgressLine();
void EraseProgressLineFromSignal();

// Write text to standard error with the progress line erased first (it is
// drawn again, below the text, at its next redraw).  WriteErr writes so.
void WriteErrBelowProgress(std::string_view text);

// Whether standard error is a terminal.
bool StandardErrorIsTerminal();

}  // namespace platform
