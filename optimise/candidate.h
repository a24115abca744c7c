// One analysed array of a search: its geometry, its figures at the analysed
// frequencies and how they rank.
#pragma once

#include <vector>

#include "optimise/evaluator.h"
#include "optimise/goals.h"

namespace optimise {

struct Candidate {
  int shard = 0;        // the shard that found it
  long evaluation = 0;  // its number in that shard's run, from 1
  Geometry geometry;
  std::vector<PointFigures> figures;
  Score score;
};

}  // namespace optimise
