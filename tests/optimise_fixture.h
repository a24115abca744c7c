// A cheap analytic stand-in for the array model, whose best array is known:
// a four-element array whose gain falls off quadratically from a target
// geometry, with an SWR and a front-to-back that depend on the driven and
// the reflector lengths and on the frequency.
#pragma once

#include <cmath>
#include <vector>

#include "optimise/evaluator.h"
#include "optimise/setup.h"

namespace optimise_fixture {

inline optimise::Geometry Start() {
  return optimise::GeometryOf({0.0, 0.3, 0.6, 1.0}, {1.0, 0.95, 0.9, 0.88}, {1.0, 1.0, 1.0, 1.0});
}

// The peak of the gain: every length and position a little off the start,
// well within the default limits (lengths +-15 %, each gap's room beyond the
// 0.1 m minimum spacing shared by its two elements).
inline optimise::Geometry Target() {
  return optimise::GeometryOf({0.0, 0.32, 0.57, 1.0}, {1.05, 0.93, 0.92, 0.85}, {1.0, 1.0, 1.0, 1.0});
}

constexpr double kPeakGain = 10;
constexpr double kCentreMHz = 100;

// Gain 10 dBi at the target at the centre, 0.5 dB more for each element
// beyond four (the targets of the fifth and later: 0.8 m long, 0.4 m apart
// from 1 m on) and 0.5 dB less for each one fewer, falling 100 dB per square metre of
// distance and 0.0001 dB per square MHz of detuning.  F/B: 15 dB at the
// target reflector length, 200 dB more per metre longer.  SWR: 1.2 plus 40
// per metre of the driven element off its target and 0.01 per MHz off centre.
inline std::vector<optimise::PointFigures> Figures(const optimise::Geometry& geometry, const std::vector<double>& band) {
  const std::vector<double> length = optimise::Lengths(geometry), position = optimise::Positions(geometry);
  const optimise::Geometry target = Target();
  const std::vector<double> targetLength = optimise::Lengths(target), targetPosition = optimise::Positions(target);
  double d2 = 0;
  for (size_t i = 0; i < length.size(); ++i) {
    double tl = i < targetLength.size() ? targetLength[i] : 0.8;
    double tp = i < targetPosition.size() ? targetPosition[i] : 1.0 + 0.4 * static_cast<double>(i - 3);
    d2 += (length[i] - tl) * (length[i] - tl) + (position[i] - tp) * (position[i] - tp);
  }
  std::vector<optimise::PointFigures> out;
  for (double f : band) {
    double df = f - kCentreMHz;
    double gain = kPeakGain + 0.5 * (static_cast<double>(length.size()) - 4) - 100 * d2 - 1e-4 * df * df;
    double fb = 15 + 200 * (length[0] - targetLength[0]);
    double swr = 1.2 + 40 * std::fabs(length[1] - targetLength[1]) + 0.01 * std::fabs(df);
    out.push_back({f, 50, 0, swr, gain, fb, fb - 2});
  }
  return out;
}

inline optimise::Setup BaseSetup() {
  optimise::Setup s;
  s.start = Start();
  s.wavelengthM = 2.0;  // minimum spacing 0.05 wavelength = 0.1 m
  s.vary.lengths = s.vary.positions = true;
  s.band = {99, 101, 3};
  s.identity = "analytic";
  return s;
}

}  // namespace optimise_fixture
