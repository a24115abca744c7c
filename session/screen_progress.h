// The progress of the computing routines as the interactive run shows it:
// the "Computing ..." screen, stage headings and pauses, the free-memory
// line, and "Error in FACTOR"; and the start-up self-checks on screen.
#pragma once

#include "emf/progress.h"

namespace session {

class ScreenProgress : public emf::Progress {
 public:
  // A clear screen, the free-memory line and "Computing ..." on row 5.
  void Computing() override;
  // The heading at (row, 1), the line ended, then the timed pause.
  void Stage(int row, const char* heading, double pauseSeconds) override;
  // The free-memory line on row 2 (platform::ShowFreeMemory).
  void FreeMemory() override;
  // "Error in FACTOR" at the cursor, an empty line, "Any Key .... ", one
  // beep, then a wait until a key is available (the key is left queued for
  // the next keyboard input).
  void FactorFailed() override;
};

// The start-up self-checks with quadrature order n (32): "Initializing ...
// Please wait." on row 1, then each check's heading and pause.  Returns
// when every check passes; a failed check clears the screen, beeps, shows
// its warning and "Execution terminated." and ends the program with status 1.
void ShowSelfChecks(int n);

}  // namespace session
