// The in-memory platform the tests drive: 80 x 25 cells with colours, a
// scripted key queue, a virtual tick clock (pauses take no time but are
// recorded), recorded beeps and a snapshot of the screen at every key wait.
#pragma once

#include <deque>
#include <string>
#include <vector>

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

}  // namespace platform
