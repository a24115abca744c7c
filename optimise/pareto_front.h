// The front of the trade-off between gain (the objective), front-to-back
// and SWR over all the analysed candidates: those that no other candidate
// beats in one of the three without being worse in another (higher gain,
// higher worst F/B, lower worst SWR).
#pragma once

#include <string>
#include <vector>

#include "optimise/candidate.h"

namespace optimise {

// Adds c unless a member dominates it or equals it in all three; removes
// the members c dominates.  Members stay in the order they came.
void AddToFront(std::vector<Candidate>& front, const Candidate& c);

// The front as CSV (lines end in CR LF): the header line
//   objective_dbi,worst_fb_db,worst_swr,worst_fr_db,miss,feasible,elements,shard,evaluation,
//   position_1_m,...,length_1_m,...,diameter_1_cm,...
// and one line per member, sorted by falling gain (an array with fewer
// elements than the longest leaves the fields of the others empty).
std::string ParetoCsv(const std::vector<Candidate>& front);

}  // namespace optimise
