// The full-screen seam on the real terminal: the alternate screen in raw
// mode, the window's size, keys with their modifiers, a redraw after a
// resize or a suspension, and the terminal put back on every way out (the
// end, a fault, a signal, Ctrl-Z; fg sets it up again).  Ctrl-C is a key
// here (the character 3), not a signal: the program decides what it does.
#pragma once

#include <termios.h>

#include <string>

#include "platform/fullscreen.h"
#include "platform/keys.h"

namespace platform {

class TerminalFullScreen : public FullScreen {
 public:
  explicit TerminalFullScreen(int inFd = 0, int outFd = 1);
  ~TerminalFullScreen() override;  // Finish
  TerminalFullScreen(const TerminalFullScreen&) = delete;
  TerminalFullScreen& operator=(const TerminalFullScreen&) = delete;

  // Check the terminal (input and output a terminal that can place the
  // cursor, at least minCols x minRows), enter raw mode and the alternate
  // screen, arm the signal handlers.  False, with the message in *error,
  // when it cannot start.
  bool Start(int minCols, int minRows, std::string* error);
  // The terminal as it was: the normal screen back, cooked mode, cursor
  // shown.  Idempotent.
  void Finish();

  WindowSize Size() override;
  std::vector<KeyPress> TakeKeys(int timeoutMs) override;
  bool TakeRedraw() override;
  void Draw(const CellGrid& grid) override;
  void Beep() override;
  bool Unicode() const override { return unicode_; }

  static constexpr int kEscapeTimeoutMs = 60;

 private:
  void NoteSignals();
  void Write(const std::string& bytes);
  bool ReadInput(int timeoutMs);  // false: nothing came within the time
  void TakeDecoded(bool flush);    // the decoder's complete keys into keys_

  int in_, out_;
  bool started_ = false, rawSet_ = false;
  struct termios saved_ {};
  struct termios raw_ {};
  bool unicode_ = false;
  bool redraw_ = false;
  bool eof_ = false;
  KeyDecoder decoder_;
  long long escDeadlineMs_ = 0;
  long long quietSinceMs_ = 0;  // the last time no input was waiting
  std::vector<KeyPress> keys_;  // decoded, not yet taken
  CellGrid shown_;
  bool shownValid_ = false;
};

}  // namespace platform
