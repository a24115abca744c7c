#include "patterns/pattern_figures.h"

#include <cmath>
#include <limits>
#include <vector>

#include "base/numeric.h"
#include "base/run_constants.h"
#include "emf/ground.h"

namespace patterns {

using base::ext;
using base::store;

namespace {

// A maximum of a cut: its angle and its gain.
struct Peak {
  double angle;
  double gain;
};

// The largest gain of a cut over the whole degrees lo..hi, then over the
// hundredths of a degree within one degree of that maximum (inside lo..hi).
// The first of equal maxima is kept.  `gains` gives the cut's gains at a
// list of angles (each scan is one batch for the analysis threads).
template <typename Gains>
Peak FindPeak(const Gains& gains, int lo, int hi) {
  std::vector<double> angles;
  for (int d = lo; d <= hi; ++d) angles.push_back(double(d));
  std::vector<double> g = gains(angles);
  int best = lo;
  double bestGain = g[0];
  for (int d = lo + 1; d <= hi; ++d) {
    if (g[d - lo] > bestGain) {
      bestGain = g[d - lo];
      best = d;
    }
  }
  Peak p{double(best), bestGain};
  const int from = best * 100 - 100 < lo * 100 ? lo * 100 : best * 100 - 100;
  const int to = best * 100 + 100 > hi * 100 ? hi * 100 : best * 100 + 100;
  angles.clear();
  for (int c = from; c <= to; ++c) angles.push_back(c / 100.0);
  g = gains(angles);
  for (std::size_t i = 0; i < angles.size(); ++i)
    if (g[i] > p.gain) p = {angles[i], g[i]};
  return p;
}

// Where the cut first falls below level, going from `from` (inside the
// lobe) towards `limit` in steps of one degree; the step that crosses is
// bisected until the edge is known to 0.005 degree, and the edge is given
// to 0.01 degree.  None when the cut stays at or above level up to limit.
template <typename Cut>
std::optional<double> FindEdge(const Cut& cut, double from, double limit, double level) {
  const double dir = limit > from ? 1 : -1;
  double inside = from;
  for (;;) {
    double next = inside + dir;
    if ((dir > 0 && next > limit) || (dir < 0 && next < limit)) next = limit;
    if (cut(next) < level) {
      double outside = next;
      while (std::fabs(outside - inside) > 0.005) {
        const double mid = (inside + outside) / 2;
        if (cut(mid) < level)
          outside = mid;
        else
          inside = mid;
      }
      return std::round((inside + outside) / 2 * 100) / 100;
    }
    if (next == limit) return std::nullopt;
    inside = next;
  }
}

}  // namespace

Direction DirectionAt(double elevationDeg, double azimuthDeg) {
  const auto& rc = base::Constants();
  // Beyond the zenith the direction lies over the opposite azimuth.
  if (elevationDeg <= 90)
    return {store(ext(rc.radPerDeg) * (90 - ext(elevationDeg))),
            store(ext(rc.radPerDeg) * (90 + ext(azimuthDeg)))};
  return {store(ext(rc.radPerDeg) * (ext(elevationDeg) - 90)),
          store(ext(rc.radPerDeg) * (270 + ext(azimuthDeg)))};
}

double GainAt(const PatternInputs& in, double elevationDeg, double azimuthDeg) {
  const Direction d = DirectionAt(elevationDeg, azimuthDeg);
  return FarFieldGain(in, d.first, d.second);
}

double GainAt(const GainsFunction& gains, double elevationDeg, double azimuthDeg) {
  return gains({DirectionAt(elevationDeg, azimuthDeg)})[0];
}

PatternFigures ComputePatternFigures(const PatternInputs& in) {
  return ComputePatternFigures([&in](const std::vector<Direction>& d) { return DirectionGains(in, d); },
                               emf::IsFreeSpace(in.ground));
}

namespace {

// The figures, the azimuth ones at figuresTakeoff when given; the
// beamwidths and their edges only with beamwidths.
PatternFigures Figures(const GainsFunction& gains, bool freeSpace, std::optional<double> figuresTakeoff,
                       bool beamwidths = true) {
  PatternFigures f;
  auto forward = [&gains](double e) { return GainAt(gains, e, 0); };
  auto forwardGains = [&gains](const std::vector<double>& elevations) {
    std::vector<Direction> d;
    for (double e : elevations) d.push_back(DirectionAt(e, 0));
    return gains(d);
  };

  // In free space the forward cut is symmetric about the horizon, where the
  // array has its maximum.
  const Peak peak = freeSpace ? Peak{0, forward(0)} : FindPeak(forwardGains, 0, 90);
  f.takeoffDeg = peak.angle;
  f.maxGainDbi = peak.gain;
  f.maxGainDbd = store(ext(peak.gain) - 2.15L);

  // The azimuth cut of the figures, and the forward gain in it.
  const double a = figuresTakeoff ? *figuresTakeoff : f.takeoffDeg;
  f.figuresTakeoffDeg = a;
  auto around = [&gains, a](double az) { return GainAt(gains, a, az); };
  auto aroundGains = [&gains, a](const std::vector<double>& azimuths) {
    std::vector<Direction> d;
    for (double az : azimuths) d.push_back(DirectionAt(a, az));
    return gains(d);
  };
  const double front = figuresTakeoff ? around(0) : peak.gain;
  f.frontToBackDb = store(ext(front) - around(180));
  const Peak rear = FindPeak(aroundGains, 90, 270);
  f.frontToRearDb = store(ext(front) - rear.gain);
  f.rearAzimuthDeg = rear.angle;
  if (!beamwidths) return f;

  const double frontLevel = store(ext(front) - 3);
  const auto right = FindEdge(around, 0, 180, frontLevel);
  const auto left = FindEdge(around, 0, -180, frontLevel);
  if (right && left) f.beamwidthAzimuthDeg = std::round((*right - *left) * 100) / 100;
  f.azimuthEdgeLeftDeg = left;
  f.azimuthEdgeRightDeg = right;

  const double t = f.takeoffDeg;
  const double level = store(ext(peak.gain) - 3);
  const auto upper = FindEdge(forward, t, 180, level);
  f.elevationEdgeUpperDeg = upper;
  if (freeSpace) {
    if (upper) {
      f.beamwidthElevationDeg = std::round(2 * *upper * 100) / 100;
      f.elevationEdgeLowerDeg = -*upper;
    }
  } else {
    const auto lower = FindEdge(forward, t, 0, level);
    if (upper && lower) f.beamwidthElevationDeg = std::round((*upper - *lower) * 100) / 100;
    f.elevationEdgeLowerDeg = lower;
  }
  return f;
}

}  // namespace

PatternFigures ComputePatternFigures(const GainsFunction& gains, bool freeSpace) {
  return Figures(gains, freeSpace, std::nullopt);
}

PatternFigures ComputePatternFigures(const GainsFunction& gains, bool freeSpace, double figuresTakeoffDeg) {
  return Figures(gains, freeSpace, figuresTakeoffDeg);
}

PatternFigures ComputeRatioFigures(const GainsFunction& gains, bool freeSpace) {
  return Figures(gains, freeSpace, std::nullopt, false);
}

double StandingWaveRatio(emf::Complex z, double z0) {
  const ext dr = ext(z.re) - z0;
  const ext sr = ext(z.re) + z0;
  const ext x2 = ext(z.im) * z.im;
  const ext den = sr * sr + x2;
  if (!(z.re > 0) || !(den > 0)) return std::numeric_limits<double>::infinity();
  const ext g = std::sqrt((dr * dr + x2) / den);
  if (!(g < 1)) return std::numeric_limits<double>::infinity();
  return store((1 + g) / (1 - g));
}

}  // namespace patterns
