/*
 * Passes screen, key and timing requests to the platform that Current() returns, keeping no state
 * here; the longer routines are fixed sequences of the short ones.
 */
#include "platform/console.h"

#include <cmath>

#include "base/numeric.h"
#include "base/fault.h"

namespace platform {

void ClearScreen() { Current().Clear(); }
void LocateCursor(int row, int column) { Current().Locate(row, column); }
void PrintText(std::string_view text) { Current().Print(text); }
void EndLine() { Current().EndLine(); }

void PrintLineAt(int row, int column, std::string_view text) {
  LocateCursor(row, column);
  PrintText(text);
  EndLine();
}

void AdvanceZone() {
  Platform& p = Current();
  // Integer division finds the next zone start: column 1 or 14 gives 15, column 15 gives 29, and
  // column 71 gives 85, which ends the line instead.
  int next = ((p.Column() - 1) / 14 + 1) * 14 + 1;
  if (next > 71)
    p.EndLine();
  else
    p.Locate(p.Row(), next);
}

void AnyKeyPause(int row, int column) {
  LocateCursor(row, column);
  PrintText("Any key ...");
  EndLine();
  Current().WaitUntilKeyWaiting();
  Current().ReadKey();
}

bool KeyWaiting() { return Current().KeyWaiting(); }
void WaitUntilKeyWaiting() { Current().WaitUntilKeyWaiting(); }
int ReadKey() { return Current().ReadKey(); }
std::string ReadLine() { return Current().ReadLine(); }

void Beep(int count) {
  for (int i = 0; i < count; ++i) {
    Current().Tone();
    Current().WaitTicks(8);
  }
}

void TimedPause(double seconds) {
  // Written as a negated range so that a NaN, which fails both comparisons, also raises the fault.
  if (!(seconds >= 0 && seconds <= 86400)) base::RaiseFault(base::Fault::InvalidOperation, "pause length out of range");
  // 18.20648193359375 ticks per second is the PC timer rate as the BIOS counts it.
  const base::ext t = base::ext(seconds) * 18.20648193359375L;
  // One second is 18.206 ticks and so waits 18.
  long ticks = static_cast<long>(std::nearbyintl(t));  // ties go to the even count
  Current().WaitTicks(ticks);
}

std::string PromptLine(std::string_view text) {
  PrintText(text);
  PrintText("? ");
  std::string line = ReadLine();
  EndLine();
  return line;
}

}  // namespace platform
