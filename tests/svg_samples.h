// Sample data for the picture tests: the delivered 12-element array at
// 146 MHz, a made-up but Yagi-like pattern (main lobe, small rear lobes,
// ground lobes in elevation), and an 11-point sweep of 144 to 148 MHz.
#pragma once

#include <cmath>
#include <complex>
#include <vector>

#include "plot/svg_array.h"
#include "plot/svg_polar.h"

namespace svg_samples {

inline constexpr double kPi = 3.14159265358979323846;

// YAGI12.DAT: positions, lengths, diameters as the file holds them.
inline plot::svg::ArrayDrawing TwelveElements() {
  const double pos[] = {0, .3101918, .444, .6842465, 1.015726, 1.426274,
                        1.902206, 2.435918, 3.018288, 3.641712, 4.30163, 4.991959};
  const double len[] = {1.02789, .9837945, .9473014, .9244932, .9032055, .7557123,
                        .8834383, .8758357, .8712739, .8651918, .8591096, .854548};
  plot::svg::ArrayDrawing d;
  d.title = "Array YAGI12.DAT";
  d.subtitle = "12 elements, 146 MHz";
  for (int i = 0; i < 12; ++i) d.elements.push_back({pos[i], len[i], .724161});
  d.driven = 1;
  return d;
}

// Relative field of the sample array, 1 at the front (azimuth 0): a main
// lobe and rear lobes about 20 dB down.
inline double AzimuthField(double az_deg, double rear) {
  const double a = az_deg * kPi / 180;
  return 0.93 * std::pow((1 + std::cos(a)) / 2, 7) + rear * std::fabs(std::cos(2 * a)) * (1 - std::cos(a)) / 2 + 1e-4;
}

// A polar curve of the sample pattern: gain = peak + 20 log10(field), with
// its maximum, -3 dB edges and rear figures found by scanning the points.
inline plot::svg::PolarCurve SampleCurve(const char* label, bool elevation, double peak_dbi, double rear) {
  plot::svg::PolarCurve c;
  c.label = label;
  const int last = elevation ? 180 : 360;
  double best = -1e9, best_angle = 0;
  for (int k = 0; k <= last * 2; ++k) {
    const double a = k / 2.0;
    double field;
    if (elevation) {
      // Over ground 4.87 wavelengths down: lobes of sin(2 pi h sin e).
      const double e = a * kPi / 180;
      field = AzimuthField(a, rear) * std::fabs(std::sin(2 * kPi * 4.87 * std::sin(e))) + 1e-4;
    } else {
      field = AzimuthField(a, rear);
    }
    c.angleDeg.push_back(a);
    c.gainDbi.push_back(20 * std::log10(field));
    if (c.gainDbi.back() > best) best = c.gainDbi.back(), best_angle = a;
  }
  for (double& g : c.gainDbi) g += peak_dbi - best;
  c.maxGainDbi = peak_dbi;
  c.maxAngleDeg = best_angle;
  // -3 dB edges on both sides of the maximum (to the half degree).
  const std::size_t at = static_cast<std::size_t>(best_angle * 2);
  std::size_t up = at, down = at;
  const std::size_t n = c.gainDbi.size();
  while (up + 1 < n && c.gainDbi[up] > peak_dbi - 3) ++up;
  while (down > 0 && c.gainDbi[down] > peak_dbi - 3) --down;
  if (elevation) {
    c.halfPowerDeg = {c.angleDeg[down], c.angleDeg[up]};
    c.backDeg = 180 - best_angle;
    const std::size_t back = n - 1 - at;
    c.frontToBackDb = peak_dbi - c.gainDbi[back];
  } else {
    c.halfPowerDeg = {c.angleDeg[up], 360 - c.angleDeg[up]};
    c.backDeg = 180;
    c.frontToBackDb = peak_dbi - c.gainDbi[360];
    double worst = -1e9, worst_angle = 180;
    for (std::size_t k = 180; k <= 540; ++k)
      if (c.gainDbi[k] > worst) worst = c.gainDbi[k], worst_angle = c.angleDeg[k];
    c.rearDeg = worst_angle;
    c.frontToRearDb = peak_dbi - worst;
  }
  return c;
}

// One point of the sample sweep.
struct SweepPoint {
  double mhz, r, x, swr, gain, fb;
};

// 144 to 148 MHz in 0.4 MHz steps; SWR on 50 ohm from G = (Z - Z0)/(Z + Z0).
inline std::vector<SweepPoint> Sweep() {
  std::vector<SweepPoint> s;
  for (int k = 0; k <= 10; ++k) {
    const double f = 144 + 0.4 * k, d = f - 146;
    const double r = 38 + 2.5 * (f - 144), x = -34 + 17 * (f - 144);
    const double g = std::abs((std::complex<double>(r, x) - 50.0) / (std::complex<double>(r, x) + 50.0));
    s.push_back({f, r, x, (1 + g) / (1 - g), 17.3 + 0.12 * d - 0.08 * d * d, 21 - 2.2 * d * d + 0.6 * d});
  }
  return s;
}

}  // namespace svg_samples
