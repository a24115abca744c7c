// The Smith chart: the mapping of impedances against the direct formula
// G = (z - 1)/(z + 1) in complex arithmetic, the points where the chart
// puts them, and a well-formed chart with labels given to it escaped.
#include "plot/svg_smith.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <regex>

#include "plot/svg_document.h"
#include "svg_label_boxes.h"
#include "test_support.h"
#include "xml_check.h"

namespace {

using namespace plot::svg;

TEST(SvgSmith, GammaIsTheReflectionCoefficient) {
  struct Case {
    double r, x, z0;
  } cases[] = {{50, 0, 50}, {25, 0, 50}, {100, 0, 50}, {42.5, -11.1, 50}, {0, 50, 50},
               {0, -50, 50}, {1e-9, 0, 75}, {300, 300, 50}, {-20, 10, 50}, {73, 42.5, 75}};
  for (const Case& c : cases) {
    const std::complex<double> z = std::complex<double>(c.r, c.x) / c.z0;
    const std::complex<double> direct = (z - 1.0) / (z + 1.0);
    const auto g = SmithGamma(c.r, c.x, c.z0);
    ASSERT_TRUE(g) << c.r << " " << c.x;
    EXPECT_NEAR(g->real(), direct.real(), 1e-12) << c.r << " " << c.x;
    EXPECT_NEAR(g->imag(), direct.imag(), 1e-12) << c.r << " " << c.x;
  }
  testing_support::ScopedFpTraps traps;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(SmithGamma(-50, 0, 50));  // z = -1: no coefficient
  EXPECT_FALSE(SmithGamma(50, 0, 0));
  EXPECT_FALSE(SmithGamma(nan, 0, 50));
  const auto open = SmithGamma(1e308, -1e308, 50);  // limited, not overflowing
  ASSERT_TRUE(open);
  EXPECT_NEAR(std::abs(*open), 1, 1e-12);
}

TEST(SvgSmith, PointsLieWhereTheFormulaPutsThem) {
  // A locus of a matched load, a short and an open: the chart's centre,
  // its left and its right rim.  The chart's own placement is read back
  // from the hover read-outs it writes at each point.
  SmithChart s;
  s.loci.push_back({"", {{50, 0, 1}, {0, 0, 2}, {1e9, 0, 3}}});
  const std::string svg = SmithSvg(s);
  const std::regex hover(R"re(<circle class="hover" cx="([-0-9.]+)" cy="([-0-9.]+)")re");
  std::vector<std::pair<double, double>> at;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), hover); it != std::sregex_iterator(); ++it)
    at.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
  ASSERT_EQ(at.size(), 3u);
  const double cx = at[0].first, cy = at[0].second;
  const double radius = cx - at[1].first;
  EXPECT_GT(radius, 100);
  EXPECT_NEAR(at[1].second, cy, 0.01);
  EXPECT_NEAR(at[2].first, cx + radius, 0.02);
  // The text of the chart frames the rim: its centre is the centre of the
  // unit circle drawn.
  EXPECT_NE(svg.find("cx=\"" + Coord(cx) + "\" cy=\"" + Coord(cy) + "\" r=\"" + Coord(radius) + "\""),
            std::string::npos);
}

TEST(SvgSmith, ChartIsWellFormedWithItsLabelsEscaped) {
  SKIP_WITHOUT_PYTHON3();
  testing_support::ScopedFpTraps traps;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  SmithChart s;
  s.title = "Zin <sweep> & co";
  s.z0Ohm = 50;
  s.loci.push_back({"moment \"model\"", {{38, -34, 144}, {43, -0.5, 146}, {-50, 0, 146.5},
                                          {nan, 1, 147}, {-10, 5, 147.5}, {48, 34, 148}}});
  s.loci.push_back({"emf model", {}});
  const auto parsed = xml_check::Parse(SmithSvg(s));
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_TRUE(parsed.HasText("Zin <sweep> & co"));
  EXPECT_TRUE(parsed.HasText("moment \"model\""));
  EXPECT_TRUE(parsed.HasText("146 MHz"));
  EXPECT_TRUE(parsed.HasText("SWR 2:1"));
}

// A sweep of a resonant array from `from` to `to` MHz in `count` points:
// R rises and X passes through zero at 146 MHz.
SmithLocus Sweep(const std::string& label, double from, double to, int count, double scale) {
  SmithLocus l{label, {}};
  for (int k = 0; k < count; ++k) {
    const double f = from + (to - from) * k / (count - 1);
    const double d = (f - 146) / 146;
    l.points.push_back({28 + scale * 900 * d * d, scale * 900 * d, f});
  }
  return l;
}

TEST(SvgSmith, FrequenciesAreRoundAndNoTwoTextsOverlap) {
  struct Case {
    const char* name;
    std::vector<SmithLocus> loci;
  } cases[] = {
      {"narrow", {Sweep("moment model", 145.9, 146.1, 21, 40)}},
      {"wide", {Sweep("moment model", 100, 200, 101, 1)}},
      {"many points", {Sweep("moment model", 143.37, 148.91, 1001, 3)}},
      {"two models", {Sweep("moment model", 140, 150, 41, 3), Sweep("emf model", 140, 150, 41, 3.2)}},
  };
  for (const Case& c : cases) {
    SmithChart s;
    s.title = "Smith chart";
    s.loci = c.loci;
    const auto boxes = svg_label_boxes::TextBoxes(SmithSvg(s));
    const auto pairs = svg_label_boxes::OverlappingPairs(boxes);
    EXPECT_TRUE(pairs.empty()) << c.name << ": " << pairs.size() << " overlaps, the first " << pairs.front();
    // The frequencies written: at least two, each a whole multiple of one
    // step of 1, 2 or 5 times a power of ten.
    std::vector<double> mhz;
    for (const auto& b : boxes)
      if (b.text.size() > 4 && b.text.substr(b.text.size() - 4) == " MHz") mhz.push_back(std::stod(b.text));
    ASSERT_GE(mhz.size(), 2u) << c.name;
    std::sort(mhz.begin(), mhz.end());
    double step = 1e300;
    for (std::size_t i = 1; i < mhz.size(); ++i)
      if (mhz[i] - mhz[i - 1] > 1e-9) step = std::min(step, mhz[i] - mhz[i - 1]);
    const double mantissa = step / std::pow(10, std::floor(std::log10(step) + 1e-9));
    EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-6 || std::fabs(mantissa - 2) < 1e-6 || std::fabs(mantissa - 5) < 1e-6)
        << c.name << ": step " << step;
    for (double v : mhz) EXPECT_NEAR(v / step, std::round(v / step), 1e-6) << c.name << ": " << v;
  }
}

}  // namespace
