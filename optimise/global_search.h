// The global part of a search: a particle swarm over the unit cube of the
// search space (pagmo2's generational PSO), its first member the start
// array, the others at random around it, one generation at a time until the
// budget leaves no room for another, or the search is stopped.  A stock
// design is a good start: most arrays far from it are poor ones, so the
// swarm starts near it and moves at a bounded speed.
#pragma once

#include <cstdint>

#include "optimise/search_state.h"

namespace optimise {

// Spends at most `budget` evaluations; returns how many it spent.
long GlobalSearch(SearchState& s, long budget, int population, double spread, std::uint64_t seed);

}  // namespace optimise
