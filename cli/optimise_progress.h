// The note of the optimiser on the progress line of the modes: the best so
// far and what it still misses of the goals, short enough for one line
// with the count and the time left: "best 14.45 dBi, SWR +0.12, F/B -1.9 dB"
// (the SWR above its limit, the F/B below its own).
#pragma once

#include <string>

#include "optimise/search.h"

namespace cli {

std::string ProgressNote(const optimise::Progress& p, const optimise::Goals& goals);

}  // namespace cli
