// The SWR band of a sweep on small sweeps whose edges are worked out by
// hand: the straight line between the points either side of each edge.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "analysis/swr_band.h"

namespace {

struct BandCase {
  const char* what;
  std::vector<double> f, swr;
  double limit;
  std::optional<analysis::SwrBand> band;
};

TEST(SwrBand, EdgesAreInterpolatedAroundTheLowestSwrAndOpenAtTheSweepEnds) {
  const double inf = HUGE_VAL;
  const std::vector<BandCase> cases = {
      // 145 + (2 - 1.8) / (1.8 - 3) and 147 + (2 - 1.6) / (2.5 - 1.6).
      {"inside", {144, 145, 146, 147, 148}, {3, 1.8, 1.2, 1.6, 2.5}, 2,
       analysis::SwrBand{145 - 0.2 / 1.2, 147 + 0.4 / 0.9, false, false}},
      // Only the lowest point is below 1.5: 146 - 0.3 / 0.6 and 146 + 0.3 / 0.4.
      {"one point", {144, 145, 146, 147, 148}, {3, 1.8, 1.2, 1.6, 2.5}, 1.5,
       analysis::SwrBand{145.5, 146.75, false, false}},
      {"open low", {144, 145, 146}, {1.1, 1.3, 2.5}, 2, analysis::SwrBand{144, 145 + 0.7 / 1.2, true, false}},
      {"open both", {144, 145, 146}, {1.9, 1.3, 1.4}, 2, analysis::SwrBand{144, 146, true, true}},
      // A dip away from the lowest SWR is another band, not this one.
      {"second dip", {144, 145, 146, 147, 148}, {1.2, 3, 1.9, 3, 3}, 2, analysis::SwrBand{144, 144 + 0.8 / 1.8, true, false}},
      // Beside a point without an SWR (no input power) the edge is the point inside.
      {"infinite beside", {144, 145, 146}, {inf, 1.2, inf}, 2, analysis::SwrBand{145, 145, false, false}},
      {"never below", {144, 145}, {2, 2.5}, 2, std::nullopt},
      {"no points", {}, {}, 2, std::nullopt},
  };
  for (const BandCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<analysis::SwrBand> b = analysis::SwrBandBelow(c.f, c.swr, c.limit);
    ASSERT_EQ(b.has_value(), c.band.has_value());
    if (!b) continue;
    EXPECT_NEAR(b->low, c.band->low, 1e-12);
    EXPECT_NEAR(b->high, c.band->high, 1e-12);
    EXPECT_EQ(b->lowOpen, c.band->lowOpen);
    EXPECT_EQ(b->highOpen, c.band->highOpen);
  }
}

}  // namespace
