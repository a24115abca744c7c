// Axis ticks: nice steps against a table of ranges, and for any range at
// all (degenerate, reversed, huge, tiny, not finite) a bounded axis of
// 1, 2 or 5 times a power of ten that covers the range, under the traps.
#include "plot/svg_ticks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "test_support.h"

namespace {

using namespace plot::svg;

TEST(SvgTicks, NiceStepsForATableOfRanges) {
  struct Case {
    double lo, hi;
    int n;
    double step, first, last;
  } cases[] = {
      {0, 1, 5, 0.2, 0, 1},
      {1, 5, 5, 1, 1, 5},             // SWR axis
      {143.7, 148.2, 5, 1, 143, 149},
      {144, 148, 5, 1, 144, 148},
      {-37.2, 21.9, 6, 10, -40, 30},  // gains in dBi
      {0.0012, 0.0041, 5, 0.0005, 0.001, 0.0045},
      {-61, 39, 5, 20, -80, 40},      // reactance
      {0, 1e6, 4, 200000, 0, 1e6},
      {3, 3.0000001, 5, 2e-8, 3, 3.0000001},
      {10, -10, 4, 5, -10, 10},       // reversed ends
  };
  for (const Case& c : cases) {
    const AxisTicks t = NiceTicks(c.lo, c.hi, c.n);
    EXPECT_NEAR(t.step, c.step, c.step * 1e-9) << c.lo << " .. " << c.hi;
    EXPECT_NEAR(t.lo, c.first, c.step * 1e-6) << c.lo << " .. " << c.hi;
    EXPECT_NEAR(t.hi, c.last, c.step * 1e-6) << c.lo << " .. " << c.hi;
  }
}

// The mantissa of a step: 1, 2 or 5.
double Mantissa(double step) { return step / std::pow(10.0, std::floor(std::log10(step) + 1e-9)); }

TEST(SvgTicks, AnyRangeGivesABoundedNiceAxisThatCoversIt) {
  testing_support::ScopedFpTraps traps;  // nothing here may divide by zero or overflow
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const double ranges[][2] = {{5, 5},      {0, 0},         {-0.0, 0},     {1e-310, 2e-310}, {1e300, -1e300},
                              {-1e308, 1e308}, {nan, 1},   {0, inf},      {-inf, inf},      {1e15, 1e15 + 1},
                              {-3.2, -3.1}, {0.001, 1000}, {7, 7.000001}, {1e-9, 1e-9}};
  for (const auto& r : ranges) {
    for (int n : {0, 2, 5, 12, 1000}) {
      const AxisTicks t = NiceTicks(r[0], r[1], n);
      ASSERT_GE(t.values.size(), 2u) << r[0] << " .. " << r[1];
      EXPECT_LE(t.values.size(), 201u);
      ASSERT_TRUE(std::isfinite(t.step) && t.step > 0);
      const double m = Mantissa(t.step);
      EXPECT_TRUE(std::fabs(m - 1) < 1e-6 || std::fabs(m - 2) < 1e-6 || std::fabs(m - 5) < 1e-6 ||
                  std::fabs(m - 10) < 1e-6)
          << "step " << t.step;
      EXPECT_LT(t.lo, t.hi);
      if (std::isfinite(r[0]) && std::isfinite(r[1]) && std::fabs(r[0]) < 1e299 && std::fabs(r[1]) < 1e299) {
        EXPECT_LE(t.lo, std::fmin(r[0], r[1]) + t.step * 1e-6);
        EXPECT_GE(t.hi, std::fmax(r[0], r[1]) - t.step * 1e-6);
      }
      for (const double v : t.values) EXPECT_TRUE(std::isfinite(v));
    }
  }
  // A step far too fine for its range is replaced, not followed.
  EXPECT_LE(TicksWithStep(0, 1e300, 1e-300).values.size(), 201u);
}

TEST(SvgTicks, LabelsShowTheStepsDecimals) {
  EXPECT_EQ(TickLabel(0.5, NiceTicks(0, 2, 4)), "0.5");
  EXPECT_EQ(TickLabel(2, NiceTicks(0, 2, 4)), "2.0");
  EXPECT_EQ(TickLabel(146, NiceTicks(144, 148, 4)), "146");
  EXPECT_EQ(TickLabel(-0.0, NiceTicks(-1, 1, 4)), "0.0");
  EXPECT_EQ(TickLabel(0.0015, NiceTicks(0.001, 0.002, 2)), "0.0015");
  const AxisTicks t = NiceTicks(-0.3, 0.3, 6);
  for (double v : t.values) EXPECT_EQ(TickLabel(v, t).find("-0.0"), std::string::npos) << v;
}

}  // namespace
