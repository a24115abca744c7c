// The optimiser's view of the array model: a candidate array analysed at
// each band frequency through the analysis seam, with the array file's own
// ground and height and the reader's rules, as `sweep` analyses a file.
#pragma once

#include <string>

#include "analysis/array_file.h"
#include "analysis/array_model.h"
#include "optimise/evaluator.h"

namespace cli {

// name: the array file (for fault messages); items: the array as the file holds it.
// A candidate the reader would refuse (elements out of order, a diameter out
// of proportion to its length) or whose matrix cannot be solved gets no
// figures: SWR infinite, gains NaN.
optimise::Evaluator SeamEvaluator(const std::string& name, const base::Array& items, double z0,
                                  const analysis::ModelChoice& model);

}  // namespace cli
