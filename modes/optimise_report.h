// What the optimiser's modes print: the figures of the start and of the
// best array at every analysed frequency side by side, the goals and by how
// much the best misses them, and the work done; as text, JSON or CSV.
#pragma once

#include <string>

#include "modes/mode_options.h"
#include "modes/optimise_files.h"
#include "optimise/search.h"

namespace cli {

struct OptimiseReportNames {
  std::string array;   // the array optimised (or the merged results)
  std::string out;     // the best array's file
};

// The report as text, JSON or CSV (the figures of modes/figures.h); the
// HTML page, which analyses the arrays again, is OptimisePage
// (html_pages.h), and Format::Html here a logic error.
std::string OptimiseReport(const optimise::SearchResult& r, const ArrayIdentity& id, const OptimiseReportNames& names,
                           Format format);

// The goals of a search as a phrase ("SWR at most 1.5, F/B at least 20 dB";
// "none").
std::string GoalsText(const optimise::Goals& g);

// "SWR 1.62 above 1.5 by 0.12; F/B 18.1 dB below 20 dB by 1.9 dB" (empty
// when every goal is met).
std::string MissText(const optimise::Goals& goals, const optimise::Score& s);

}  // namespace cli
