// What the optimiser's modes print: the figures of the start and of the
// best array at every analysed frequency side by side, the goals and by how
// much the best misses them, and the work done; as text, JSON or CSV.
#pragma once

#include <string>

#include "cli/mode_options.h"
#include "pages/goals_text.h"
#include "cli/optimise_files.h"
#include "optimise/search.h"

namespace cli {

struct OptimiseReportNames {
  std::string array;   // the array optimised (or the merged results)
  std::string out;     // the best array's file
};

// The report as text, JSON or CSV (the figures of pages/figures.h); the
// HTML page, which analyses the arrays again, is OptimisePage
// (html_pages.h), and Format::Html here a logic error.
std::string OptimiseReport(const optimise::SearchResult& r, const ArrayIdentity& id, const OptimiseReportNames& names,
                           Format format);

}  // namespace cli
