// The progress line of a search on a terminal's standard error: evaluations
// done, the best so far, what it still misses of the goals and the time
// left, redrawn in place at most ten times a second.
#pragma once

#include <string>

#include "optimise/search.h"

namespace cli {

std::string ProgressText(const optimise::Progress& p, const optimise::Goals& goals);

struct ProgressLine {
  optimise::Goals goals;
  long long lastMs = -1000;
  bool shown = false;

  // Redraws the line unless the last redraw was less than 100 ms ago.
  void Update(const optimise::Progress& p, long long nowMs);
  // Takes the line away (before the results are printed).
  void Clear();
};

}  // namespace cli
