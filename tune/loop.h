// The tuning screen's run: keys in batches, the state machine, the figures
// of the state computed before the screen shows it, the SWR curve round by
// round while no key waits (the points of a round on all cores under the
// moment model), the figures and curves of the designs shown last kept for
// when they are shown again, and the files written on request.
#pragma once

#include "tune/state.h"
#include "platform/fullscreen.h"

namespace tune {

// Run the screen until the user quits; returns the exit status (0; 130
// when Ctrl-C ended it).
int RunTuner(platform::FullScreen& screen, TuneState state);

}  // namespace tune
