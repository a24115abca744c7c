// The SWR band of a sweep: the frequencies around the lowest SWR where the
// SWR stays below a limit, each edge interpolated between the points
// around it.
//
//   std::optional<analysis::SwrBand> b = analysis::SwrBandBelow({144, 145, 146}, {2.5, 1.2, 1.8}, 2);
//   // b->low 144.3846..., b->high 146 (highOpen: the sweep ends there)
#pragma once

#include <optional>
#include <vector>

namespace analysis {

// A band's edges in MHz, and whether an edge is only the end of the sweep
// (the band may go on beyond it).
struct SwrBand {
  double low = 0, high = 0;
  bool lowOpen = false, highOpen = false;
};

// The band around the lowest SWR of the sweep (frequencies ascending, one
// SWR each) where the SWR is below limit.  An edge inside the sweep is
// interpolated linearly in SWR between the last point inside and the first
// outside (at the point inside when the SWR outside is not finite); the
// ends of the sweep bound it.  None when the SWR never falls below limit
// or the sweep has no points.
std::optional<SwrBand> SwrBandBelow(const std::vector<double>& frequencies, const std::vector<double>& swr,
                                    double limit);

}  // namespace analysis
