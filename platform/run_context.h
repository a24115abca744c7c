// What every stage of an analysis run shares beside the run constants: the
// free-memory line and the normal end of the program.
#pragma once

#include "base/run_constants.h"

namespace platform {

// LocateCursor(2, 1); "Free Memory ###.## K" with the pool's free bytes / 1024; end the line.
void ShowFreeMemory();

// End the program; the screen is left as it is.
[[noreturn]] void EndProgram();

}  // namespace platform
