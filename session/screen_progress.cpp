#include "session/screen_progress.h"

#include "base/fault.h"
#include "emf/self_checks.h"
#include "platform/console.h"
#include "platform/run_context.h"

namespace session {

void ScreenProgress::Computing() {
  platform::ClearScreen();
  platform::ShowFreeMemory();
  platform::PrintLineAt(5, 1, "Computing ...");
}

void ScreenProgress::Stage(int row, const char* heading, double pauseSeconds) {
  platform::PrintLineAt(row, 1, heading);
  platform::TimedPause(pauseSeconds);
}

void ScreenProgress::FreeMemory() { platform::ShowFreeMemory(); }

void ScreenProgress::FactorFailed() {
  platform::PrintText("Error in FACTOR");
  platform::EndLine();
  platform::EndLine();
  platform::PrintText("Any Key .... ");
  platform::EndLine();
  platform::Beep(1);
  platform::WaitUntilKeyWaiting();
}

void ShowSelfChecks(int n) {
  platform::LocateCursor(1, 1);
  platform::PrintText("Initializing ...  Please wait.");
  ScreenProgress progress;
  const emf::SelfCheckOutcome outcome = emf::RunSelfChecks(n, progress, true);
  if (!outcome.failure) return;
  const emf::SelfCheckFailure& f = *outcome.failure;
  platform::ClearScreen();
  platform::Beep(1);
  platform::LocateCursor(10, f.column);
  platform::PrintText(f.message);
  platform::EndLine();
  const char* const terminated = "          Execution terminated.";
  platform::LocateCursor(11, f.column);
  platform::PrintText(terminated);
  if (f.endsLastLine) platform::EndLine();
  base::EndWithMessage({f.message, terminated});
}

}  // namespace session
