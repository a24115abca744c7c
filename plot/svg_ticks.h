// Axis ticks at nice steps: 1, 2 or 5 times a power of ten.
//
//   AxisTicks t = NiceTicks(143.7, 148.2, 6);   // 143 .. 149 in steps of 1
//   for (double v : t.values) ... TickLabel(v, t) ...
//
// The axis range is widened to whole steps around the data, so the first
// and last ticks are the ends of the axis.  Any input gives a usable axis:
// an empty range (lo == hi) is opened around its value, reversed ends are
// swapped, values that are not finite give 0 .. 1, and magnitudes are
// limited to 1e300 so nothing overflows.
#pragma once

#include <string>
#include <vector>

namespace plot::svg {

struct AxisTicks {
  double lo = 0;               // first tick, the start of the axis
  double hi = 1;               // last tick, the end of the axis
  double step = 0.2;           // 1, 2 or 5 times a power of ten
  int decimals = 1;            // decimals that show the step exactly
  std::vector<double> values;  // lo, lo + step, ... hi (at most 200)
};

// The nice step nearest to span / targetCount (span > 0 and finite, else 1).
double NiceStep(double span, int targetCount);

// Ticks covering lo .. hi with about targetCount intervals (2 to 50).
AxisTicks NiceTicks(double lo, double hi, int targetCount = 6);

// Ticks of step `step` (taken as given, > 0) covering lo .. hi.
AxisTicks TicksWithStep(double lo, double hi, double step);

// The label of tick value v: its decimals, "0" rather than "-0".
std::string TickLabel(double v, const AxisTicks& ticks);

}  // namespace plot::svg
