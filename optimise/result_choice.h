// The array a run gives as its result.  The search ranks arrays that meet
// the goals by the objective alone, so its best usually sits right on a
// goal (most often the SWR limit at one end of the band), where a small
// difference between the model and the built antenna puts it out.  With a
// gain tolerance the builder trades a little gain for room: of the arrays
// of the front that meet the goals with an objective within the tolerance
// of the highest, the one of lowest worst SWR over the band.
#pragma once

#include "optimise/candidate.h"
#include "optimise/search.h"

namespace optimise {

// r.best when toleranceDb is 0 or no member of the front meets the goals;
// otherwise, of the front's members that meet them and whose objective is
// at least the highest of theirs less toleranceDb, the one of lowest worst
// SWR (of equal ones, the first in the front's order).  A function of the
// front alone, so a merged campaign chooses as one run of its shards.
Candidate ResultChoice(const SearchResult& r, double toleranceDb);

// The tolerance of optimise and optimise-merge when none is given: a gain
// difference no one can measure on a range, and room to the goals where
// the front has it (0 gives the search's own best).
constexpr double kDefaultGainToleranceDb = 0.05;

}  // namespace optimise
