#include "patterns/pattern_figures.h"

#include <algorithm>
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

// Over ground the direct and the reflected wave make lobes in elevation,
// about 1 / (2 h) radians apart near the horizon for a height of h
// wavelengths.  Up to kWholeDegreeLobesHeight wavelengths they lie more than
// 5 degrees apart, and the scan in whole degrees meets every one of them;
// above it the elevations up to kLowLobes lobe spacings (and a degree) are
// scanned as well, in steps of a tenth of the spacing (at least 0.01
// degree), and the cut's edges are sought in those steps.
constexpr double kWholeDegreeLobesHeight = 5;
constexpr double kLowLobes = 4;

// The spacing (degrees) of the lobes near the horizon at a height of
// heightWavelengths.
double LobeSpacingDeg(double heightWavelengths) { return 90 / (3.14159265358979323846 * heightWavelengths); }

// The step (hundredths of a degree) of the scan of the low elevations at a
// height of heightWavelengths, 0 when the whole degrees suffice.
int LowScanStep(double heightWavelengths) {
  if (!(heightWavelengths > kWholeDegreeLobesHeight)) return 0;
  return std::max(1, static_cast<int>(std::floor(LobeSpacingDeg(heightWavelengths) * 10)));
}

// How much the gain of a lobe may read low in a scan of a tenth of its
// width (a phase a twentieth of a half turn off its peak: 0.11 dB), and so
// how close to the best of the scan a lobe must read to be sought closer.
constexpr double kScanLossDb = 0.25;

// The peak of one lobe: the best hundredth of a degree within step
// hundredths of centre (inside lo..hi), with the largest gain within a
// hundredth of it in thousandths, by which lobes a hundredth too coarse to
// tell apart are ranked.
struct LobePeak {
  Peak hundredth;
  double top;
};

template <typename Gains>
LobePeak PeakOfLobe(const Gains& gains, int centre, int step, int lo, int hi) {
  std::vector<double> angles;
  for (int c = std::max(lo, centre - step); c <= std::min(hi, centre + step); ++c) angles.push_back(c / 100.0);
  std::vector<double> g = gains(angles);
  Peak p{angles[0], g[0]};
  for (std::size_t i = 1; i < angles.size(); ++i)
    if (g[i] > p.gain) p = {angles[i], g[i]};
  const int at = static_cast<int>(std::lround(p.angle * 100)) * 10;
  angles.clear();
  for (int m = std::max(lo * 10, at - 10); m <= std::min(hi * 10, at + 10); ++m) angles.push_back(m / 1000.0);
  g = gains(angles);
  double top = p.gain;
  for (double v : g) top = std::max(top, v);
  return {p, top};
}

// The highest lobe of a cut over lo..hi (hundredths of a degree, lo >= 0):
// a scan in steps of step hundredths, then every local maximum of it within
// kScanLossDb of the best sought to the hundredth (PeakOfLobe).  The lowest
// of equal lobes is kept.
template <typename Gains>
LobePeak FindLowPeak(const Gains& gains, int lo, int hi, int step) {
  std::vector<double> angles;
  for (int c = lo; c <= hi; c += step) angles.push_back(c / 100.0);
  const std::vector<double> g = gains(angles);
  const double best = *std::max_element(g.begin(), g.end());
  std::optional<LobePeak> highest;
  for (std::size_t i = 0; i < g.size(); ++i) {
    const bool localMax = (i == 0 || g[i] >= g[i - 1]) && (i + 1 == g.size() || g[i] >= g[i + 1]);
    if (!localMax || !(g[i] >= best - kScanLossDb)) continue;
    const LobePeak lobe = PeakOfLobe(gains, lo + static_cast<int>(i) * step, step, lo, hi);
    if (!highest || lobe.top > highest->top) highest = lobe;
  }
  return *highest;
}

// Where the cut first falls below level, going from `from` (inside the
// lobe) towards `limit` in steps of `step` degrees; the step that crosses is
// bisected until the edge is known to 0.005 degree, and the edge is given
// to 0.01 degree.  None when the cut stays at or above level up to limit.
template <typename Cut>
std::optional<double> FindEdge(const Cut& cut, double from, double limit, double level, double step = 1) {
  const double dir = limit > from ? step : -step;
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
PatternFigures Figures(const GainsFunction& gains, bool freeSpace, const FigureOptions& options) {
  const std::optional<double> figuresTakeoff = options.figuresTakeoffDeg;
  const bool beamwidths = options.beamwidths;
  const int lowStep = freeSpace ? 0 : LowScanStep(options.heightWavelengths);
  PatternFigures f;
  auto forward = [&gains](double e) { return GainAt(gains, e, 0); };
  auto forwardGains = [&gains](const std::vector<double>& elevations) {
    std::vector<Direction> d;
    for (double e : elevations) d.push_back(DirectionAt(e, 0));
    return gains(d);
  };

  // In free space the forward cut is symmetric about the horizon, where the
  // array has its maximum.
  Peak peak = freeSpace ? Peak{0, forward(0)} : FindPeak(forwardGains, 0, 90);
  if (lowStep > 0) {
    const int top =
        std::min(9000, static_cast<int>(std::ceil((kLowLobes * LobeSpacingDeg(options.heightWavelengths) + 1) * 100)));
    const LobePeak low = FindLowPeak(forwardGains, 0, top, lowStep);
    // The peak of the whole-degree scan, ranked the same way.
    const int at = static_cast<int>(std::lround(peak.angle * 100));
    const LobePeak whole = PeakOfLobe(forwardGains, at, 0, 0, 9000);
    if (low.top >= whole.top) peak = low.hundredth;
  }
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
  const double edgeStep = lowStep > 0 ? lowStep / 100.0 : 1;
  const auto upper = FindEdge(forward, t, 180, level, edgeStep);
  f.elevationEdgeUpperDeg = upper;
  if (freeSpace) {
    if (upper) {
      f.beamwidthElevationDeg = std::round(2 * *upper * 100) / 100;
      f.elevationEdgeLowerDeg = -*upper;
    }
  } else {
    const auto lower = FindEdge(forward, t, 0, level, edgeStep);
    if (upper && lower) f.beamwidthElevationDeg = std::round((*upper - *lower) * 100) / 100;
    f.elevationEdgeLowerDeg = lower;
  }
  return f;
}

}  // namespace

PatternFigures ComputePatternFigures(const GainsFunction& gains, bool freeSpace) {
  return Figures(gains, freeSpace, {});
}

PatternFigures ComputePatternFigures(const GainsFunction& gains, bool freeSpace, double figuresTakeoffDeg) {
  return Figures(gains, freeSpace, {.figuresTakeoffDeg = figuresTakeoffDeg});
}

PatternFigures ComputePatternFigures(const GainsFunction& gains, bool freeSpace, const FigureOptions& options) {
  return Figures(gains, freeSpace, options);
}

PatternFigures ComputeRatioFigures(const GainsFunction& gains, bool freeSpace, double heightWavelengths) {
  return Figures(gains, freeSpace, {.figuresTakeoffDeg = std::nullopt, .heightWavelengths = heightWavelengths, .beamwidths = false});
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
