// The in-memory platform the tests drive: 80 x 25 cells with colours, a
// scripted key queue, a virtual tick clock (pauses take no time but are
// recorded), recorded beeps and a snapshot of the screen at every key wait.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/fullscreen.h"
#include "platform/platform.h"

namespace platform {

class VirtualPlatform : public Platform {
 public:
  // Queue keys: every character of text is one key ("\r" is Enter).
  void Type(std::string_view text);
  void TypeKey(int code);
  // A typed line: the characters followed by Enter.
  void TypeLine(std::string_view text);

  bool KeyWaiting() override;
  void WaitUntilKeyWaiting() override;  // EndOfInput fault when the queue is empty
  int ReadKey() override;               // EndOfInput fault when the queue is empty
  void WaitTicks(long ticks) override;
  void Tone() override;
  void PresentGraphics(const std::string& pngName) override;
  void SetCursorVisible(bool v) override { cursorVisible = v; }
  void NoteLineWait() override;

  // Recorded behaviour.
  struct Event {
    enum Kind { Pause, Beep, KeyWait, Graphics } kind;
    long ticks = 0;        // Pause
    std::string text;      // KeyWait: screen text at the wait; Graphics: PNG name
  };
  std::vector<Event> events;
  long tick = 0;          // virtual clock
  int beeps = 0;
  bool cursorVisible = false;
  std::vector<std::string> snapshots;  // ScreenText() at each key wait
  std::deque<int> keys;

  std::vector<long> Pauses() const;  // the tick counts of the pauses, beeps excluded
};

// The full-screen seam in memory: a window of a given size, a script of
// key batches and resizes, and every grid drawn kept.
class VirtualFullScreen : public FullScreen {
 public:
  explicit VirtualFullScreen(int cols = 80, int rows = 25) : size_{cols, rows} {}

  // Script: each batch comes out of one TakeKeys, as keys typed while the
  // program was busy do; a resize happens when the script reaches it.
  void QueueKeys(std::vector<KeyPress> batch);
  void QueueText(std::string_view text);  // every character a batch of its own
  void QueuePaste(std::string_view text);  // one batch of pasted characters (CR, LF: Enter)
  void QueueResize(int cols, int rows);

  WindowSize Size() override { return size_; }
  // The next step of the script (a resize returns no keys); with the
  // script at its end, an EndOfInput fault when waiting without a limit.
  std::vector<KeyPress> TakeKeys(int timeoutMs) override;
  bool TakeRedraw() override;
  void Draw(const CellGrid& grid) override;
  void Beep() override { ++beeps; }
  bool Unicode() const override { return unicode; }

  std::vector<CellGrid> frames;  // every grid drawn
  int beeps = 0;
  bool unicode = true;
  int takes = 0;  // calls of TakeKeys

 private:
  struct Step {
    std::vector<KeyPress> keys;
    bool resize = false;
    WindowSize size;
  };
  std::deque<Step> script_;
  WindowSize size_;
  bool redraw_ = false;
};

}  // namespace platform
