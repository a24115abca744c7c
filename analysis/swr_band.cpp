#include "analysis/swr_band.h"

#include <cmath>
#include <cstddef>

namespace analysis {

namespace {

// The band edge between point in (inside the band) and point out
// (outside), interpolated linearly in SWR.
double Crossing(const std::vector<double>& f, const std::vector<double>& swr, std::size_t in, std::size_t out,
                double limit) {
  if (!std::isfinite(swr[out])) return f[in];
  return f[in] + (limit - swr[in]) * (f[out] - f[in]) / (swr[out] - swr[in]);
}

}  // namespace

std::optional<SwrBand> SwrBandBelow(const std::vector<double>& f, const std::vector<double>& swr, double limit) {
  if (swr.empty() || f.size() != swr.size()) return std::nullopt;
  std::size_t best = 0;
  for (std::size_t i = 1; i < swr.size(); ++i)
    if (swr[i] < swr[best]) best = i;
  if (!(swr[best] < limit)) return std::nullopt;
  std::size_t lo = best, hi = best;
  while (lo > 0 && swr[lo - 1] < limit) --lo;
  while (hi + 1 < swr.size() && swr[hi + 1] < limit) ++hi;
  SwrBand b;
  b.lowOpen = lo == 0;
  b.highOpen = hi + 1 == swr.size();
  b.low = b.lowOpen ? f[0] : Crossing(f, swr, lo, lo - 1, limit);
  b.high = b.highOpen ? f[hi] : Crossing(f, swr, hi, hi + 1, limit);
  return b;
}

}  // namespace analysis
