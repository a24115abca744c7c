#include "plot/svg_ticks.h"

#include <cmath>

#include "plot/svg_document.h"

namespace plot::svg {

namespace {

constexpr double kLimit = 1e300;

double Limited(double v) {
  if (!std::isfinite(v)) return 0;
  return v > kLimit ? kLimit : (v < -kLimit ? -kLimit : v);
}

// Decimals that write multiples of `step` exactly (0 for steps >= 1).
int StepDecimals(double step) {
  const int e = static_cast<int>(std::floor(std::log10(step) + 1e-9));
  return e >= 0 ? 0 : (-e > 15 ? 15 : -e);
}

}  // namespace

double NiceStep(double span, int targetCount) {
  if (!std::isfinite(span) || !(span > 0)) return 1;
  if (targetCount < 1) targetCount = 1;
  const double raw = span / targetCount;
  if (!(raw >= 1e-300)) return 1e-300;  // no power of ten to divide by
  const double e = std::floor(std::log10(raw));
  const double p = std::pow(10.0, e);
  const double m = raw / p;  // 1 <= m < 10 (up to rounding)
  const double nice = m < 1.5 ? 1 : (m < 3 ? 2 : (m < 7 ? 5 : 10));
  const double step = nice * p;
  return std::isfinite(step) && step > 0 ? step : 1;
}

AxisTicks TicksWithStep(double lo, double hi, double step) {
  AxisTicks t;
  lo = Limited(lo);
  hi = Limited(hi);
  if (lo > hi) std::swap(lo, hi);
  // A step too fine for the range or the magnitude of its ends would give
  // thousands of ticks or overflow lo / step.
  if (!std::isfinite(step) || !(step > 0) || step < (hi - lo) / 200 ||
      step < std::fmax(std::fabs(lo), std::fabs(hi)) * 1e-15)
    step = NiceStep(hi - lo, 6);
  t.step = step;
  t.decimals = StepDecimals(step);
  double first = std::floor(lo / step + 1e-9) * step;
  double last = std::ceil(hi / step - 1e-9) * step;
  if (!(last > first)) last = first + step;
  double count = std::round((last - first) / step);
  if (!(count >= 1)) count = 1;
  if (count > 200) count = 200;  // a step far too fine for the range
  t.lo = first;
  const int n = static_cast<int>(count);
  for (int i = 0; i <= n; ++i) {
    double v = first + i * step;
    if (std::fabs(v) < step * 1e-9) v = 0;
    t.values.push_back(v);
  }
  t.hi = t.values.back();
  return t;
}

AxisTicks NiceTicks(double lo, double hi, int targetCount) {
  if (targetCount < 2) targetCount = 2;
  if (targetCount > 50) targetCount = 50;
  lo = Limited(lo);
  hi = Limited(hi);
  if (lo > hi) std::swap(lo, hi);
  if (!(hi - lo > std::fabs(lo) * 1e-12)) {  // empty (or all but empty) range
    const double mid = lo / 2 + hi / 2;
    const double half = mid == 0 ? 1 : std::fabs(mid) * 0.1;
    lo = mid - half;
    hi = mid + half;
  }
  return TicksWithStep(lo, hi, NiceStep(hi - lo, targetCount));  // |hi - lo| <= 2e300
}

std::string TickLabel(double v, const AxisTicks& ticks) {
  if (std::fabs(v) >= 1e9 || (v != 0 && std::fabs(v) < 1e-6) || ticks.step < 1e-6) return Number(v);
  return Fixed(v, ticks.decimals);
}

}  // namespace plot::svg
