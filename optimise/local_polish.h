// The local part of a search: NLopt's subplex (a Nelder-Mead variant for
// rough objectives, which the feasibility-first fitness is) from the best
// point of the global search, within the unit cube.
#pragma once

#include "optimise/search_state.h"

namespace optimise {

// Spends at most `budget` evaluations from the best point so far of the
// element count searched now; returns how many it spent.
long LocalPolish(SearchState& s, long budget);

}  // namespace optimise
