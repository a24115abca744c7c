// The real platform: a POSIX terminal (or pipes, for scripted runs).
//
// On a terminal: raw mode (termios; Ctrl-C still interrupts and Ctrl-Z
// suspends), the 80 x 25 screen drawn at the top left with ANSI sequences in
// the cells' colours, the cursor hidden except while a line is typed, escape
// sequences decoded into single keys (platform/keys.h), bracketed paste on,
// plots shown as pictures made by the installed renderer (platform/picture.h)
// with the row under them naming the PNG file, drawn again for the new size
// after a resize.  No alternate screen: at the end (or on a signal) the
// screen stays and the cursor goes below it, below the picture of a plot in
// a taller window.
//
// With standard input not a terminal, keys are read from it byte by byte
// (LF or CR LF is Enter); its end where a key is due is an EndOfInput fault.
// With standard output not a terminal, the screen is kept in memory and
// written to it as a plain 80 x 25 text snapshot at every wait for a key or
// a line and once at the end; at a plot's key wait a line "Plot saved as
// NAME.PNG" follows the 25 rows.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <termios.h>

#include "platform/keys.h"
#include "platform/picture.h"
#include "platform/platform.h"
#include "platform/runner.h"

namespace platform {

class ReplyScanner;  // platform/terminal_query.h

class TerminalPlatform : public Platform {
 public:
  // Keys from inFd, screen to outFd (standard input and output by default;
  // tests pass the two ends of a pipe or a pseudo-terminal).
  explicit TerminalPlatform(int inFd = 0, int outFd = 1);
  ~TerminalPlatform() override;  // restores the terminal if Start set it up
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;

  // Check the terminal, enter raw mode, ask the terminal what pictures it
  // shows (only when a picture renderer is installed), hide the cursor and
  // clear the terminal.  False, with the message in *error, when the
  // program cannot start (a terminal smaller than 80 x 25, or TERM unset or
  // "dumb" with the output on a terminal).
  bool Start(std::string* error);
  // The end of the program: the last repaint (or the last snapshot), then
  // the terminal restored: cooked mode, colours reset, cursor shown and
  // below the 25 rows.  Idempotent.
  void Finish();

  bool KeyWaiting() override;
  void WaitUntilKeyWaiting() override;
  int ReadKey() override;
  void WaitTicks(long ticks) override;
  void Tone() override;
  void PresentGraphics(const std::string& pngName) override;
  void Refresh() override;
  void SetCursorVisible(bool visible) override;
  void NoteLineWait() override;

  bool InputIsTerminal() const { return inTty_; }
  // A write to the screen failed (a closed terminal, a full device).
  bool OutputFailed() const { return outputFailed_; }
  bool OutputIsTerminal() const { return outTty_; }
  // The way the last plot was shown: "symbols", "sixels", "kitty", "iterm2";
  // empty before the first plot or without a terminal.
  const std::string& LastGraphicsProtocol() const { return lastProtocol_; }

  // Escape timeout: a lone Esc is told from the start of a sequence by no
  // further byte within this time.
  static constexpr int kEscapeTimeoutMs = 60;
  // The longest wait for the terminal's answers at start-up.
  static constexpr int kQueryTimeoutMs = 100;

 private:
  friend int RunProgram(void (*body)());
  bool FillQueue(bool block);  // true when a decoded key is waiting
  void WaitPoint();            // before a blocking keyboard wait
  void Snapshot(bool force);
  void Write(const std::string& bytes);
  void RestoreTerminal();
  void AskTerminal();
  void DrawPicture();

  int in_, out_;
  bool inTty_ = false, outTty_ = false;
  bool started_ = false, rawSet_ = false, finished_ = false;
  bool writeFaults_ = false;  // a failed write is a fault (between Start and Finish)
  bool outputFailed_ = false;
  struct termios raw_{};      // the raw modes, set again after a suspension
  struct termios saved_{};

  KeyDecoder decoder_;
  std::unique_ptr<ReplyScanner> replies_;  // after the queries: their replies are no keys
  std::deque<int> keys_;  // decoded keys not yet read
  bool eof_ = false;
  long long escDeadlineMs_ = 0;

  // Screen as last drawn on the terminal.
  TextCells shown_{};
  bool shownValid_ = false;
  bool cursorVisible_ = false;
  int shownCursor_ = -1;  // 0 hidden, 1 shown, -1 unknown

  // Plots.
  bool graphicsShown_ = false;
  std::string pictureErase_;  // what removes a picture that clearing the screen leaves
  std::string plotName_;
  std::string lastProtocol_;
  TerminalAbilities abilities_;

  // Snapshots.
  std::string lastSnapshot_;
  bool keyTakenSinceSnapshot_ = true;
};

}  // namespace platform
