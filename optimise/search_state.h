// What the global search and the local polish share while one search runs:
// the evaluation of a batch of candidates, the budget, the best so far and
// the Pareto front.
#pragma once

#include <vector>

#include "optimise/search.h"
#include "optimise/search_space.h"

namespace optimise {

// The fitness of a candidate that was not evaluated (the budget was spent or
// the search was stopped).
constexpr double kNotEvaluated = 1e30;

struct SearchState {
  const Setup* setup = nullptr;
  const Evaluator* evaluate = nullptr;
  const SearchOptions* options = nullptr;
  SearchResult* result = nullptr;
  std::vector<double> frequencies;
  int centreIndex = 0;
  const SearchSpace* space = nullptr;  // of the element count searched now
  long budget = 0, used = 0;           // of the whole run
  const char* phase = "start";
  double startSeconds = 0;
  bool haveBest = false;
  // The best of the element count searched now, and its point in the unit cube.
  bool haveCountBest = false;
  Candidate countBest;
  std::vector<double> countBestUnit;
  // Whether the arrays evaluated now may be the result (be the best, join
  // the front, meet the goals first); the last array evaluated.
  bool joinsResult = true;
  Candidate last;
};

// Evaluates the arrays in order (units: their points in the unit cube) and
// returns their fitness (see Fitness); kNotEvaluated for those beyond the
// budget or after a stop (unless evenIfStopped).  Logs each, and keeps the
// best and the front.
std::vector<double> EvaluateBatch(SearchState& s, const std::vector<Geometry>& arrays,
                                  const std::vector<std::vector<double>>& units, bool evenIfStopped = false);

// Whether the search is to stop (asked now or before); marks the result stopped.
bool StopRequested(SearchState& s);

}  // namespace optimise
