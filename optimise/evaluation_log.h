// The evaluation log of a search as CSV (lines end in CR LF): one line per
// evaluation, in the order of the run, with the array and its figures.
//
//   shard,evaluation,phase,elements,objective_dbi,miss,feasible,worst_swr,worst_fb_db,worst_fr_db,
//   position_1_m..,length_1_m..,diameter_1_cm..,
//   then per analysed frequency k: fK_mhz,fK_r_ohm,fK_x_ohm,fK_swr,fK_gain_dbi,fK_fb_db,fK_fr_db
//
// phase is start, global or polish.  Arrays with fewer elements than
// `elements` of the header leave the others' fields empty; an array rejected
// before the model was asked has empty figure fields.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "optimise/candidate.h"

namespace optimise {

std::string EvaluationLogHeader(int mostElements, int frequencies);
std::string EvaluationLogLine(const Candidate& c, std::string_view phase, int mostElements, int frequencies);

}  // namespace optimise
