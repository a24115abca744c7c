// The vector pictures of a sweep: SWR against frequency with the 2:1 and
// 1.5:1 lines and bands, R and X against frequency, gain and front-to-back
// against frequency, and the Smith chart of the input impedance.
//
//   SweepSeries s{"emf model", frequencies, reports, SweepBand{144.2, 146.9}, std::nullopt};
//   std::string svg = SweepSwrSvg({s}, 50);
//
// A series is one model's sweep; with several, every plot draws each and
// names it in the legend (the bands are those of the first).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/array_analysis.h"
#include "analysis/swr_band.h"

namespace pages {

// An SWR band: its edges in MHz, and whether an edge is only the end of
// the sweep (the band may go on beyond it).
using SweepBand = analysis::SwrBand;

struct SweepSeries {
  std::string label;
  std::vector<double> frequencies;         // MHz, ascending
  std::vector<const analysis::ArrayReport*> reports;  // one per frequency
  std::optional<SweepBand> swr2, swr15;    // the 2:1 and 1.5:1 bands
};

std::string SweepSwrSvg(const std::vector<SweepSeries>& series, double z0);
std::string SweepImpedanceSvg(const std::vector<SweepSeries>& series);
std::string SweepGainSvg(const std::vector<SweepSeries>& series);
std::string SweepSmithSvg(const std::vector<SweepSeries>& series, double z0);

}  // namespace pages
