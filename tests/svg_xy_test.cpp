// The XY plot: curves clipped to the frame whatever their values (an
// infinite SWR, values far off the axis), bands with open edges, reference
// lines and the legend, well-formed and with its labels escaped.
#include "plot/svg_xy.h"
#include "plot/svg_document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>

#include "svg_samples.h"
#include "test_support.h"
#include "xml_check.h"

namespace {

using namespace plot::svg;

// Every x,y pair of every points="..." list.
std::vector<std::pair<double, double>> PolylinePoints(const std::string& svg) {
  std::vector<std::pair<double, double>> out;
  const std::regex list(R"re(<polyline points="([^"]*)")re"), pair(R"re((-?[0-9.e+]+),(-?[0-9.e+]+))re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), list); it != std::sregex_iterator(); ++it) {
    const std::string pts = (*it)[1];
    for (auto p = std::sregex_iterator(pts.begin(), pts.end(), pair); p != std::sregex_iterator(); ++p)
      out.push_back({std::stod((*p)[1]), std::stod((*p)[2])});
  }
  return out;
}

XyPlot SwrPlot() {
  XyPlot p;
  p.title = "SWR <50 ohm> & bands";
  p.xLabel = "MHz";
  p.yLabel = "SWR";
  p.yMin = 1;
  p.yMax = 5;
  XyCurve c{"moment model", {}, {}, true, ""};
  for (const auto& s : svg_samples::Sweep()) c.x.push_back(s.mhz), c.y.push_back(s.swr);
  c.y[1] = std::numeric_limits<double>::infinity();  // R not positive: no SWR
  c.y[2] = 1e300;                                     // far off the axis
  c.y[3] = -1e300;
  p.curves.push_back(c);
  p.referenceLines = {{2, "2:1"}, {1.5, "1.5:1"}};
  p.bands = {{144.9, 148, "SWR < 2: 3.1 MHz", false, true}, {145.2, 147.1, "SWR < 1.5", false, false}};
  return p;
}

TEST(SvgXy, CurvesStayInsideThePictureWhateverTheirValues) {
  testing_support::ScopedFpTraps traps;
  XyPlot p = SwrPlot();
  XyCurve wild{"wild", {0, 1e-300, 145, 146, std::numeric_limits<double>::quiet_NaN(), 147},
               {1e308, -1e308, 2, 3, 4, -std::numeric_limits<double>::infinity()}, true, ""};
  p.curves.push_back(wild);
  const std::string svg = XySvg(p);
  const std::regex box(R"re(viewBox="0 0 ([0-9.]+) ([0-9.]+)")re");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(svg, m, box));
  const double w = std::stod(m[1]), h = std::stod(m[2]);
  const auto pts = PolylinePoints(svg);
  ASSERT_FALSE(pts.empty());
  for (const auto& [x, y] : pts) {
    EXPECT_TRUE(x >= 0 && x <= w && y >= 0 && y <= h) << x << "," << y;
  }
}

TEST(SvgXy, PlotIsWellFormedWithBandsReferencesAndLegend) {
  SKIP_WITHOUT_PYTHON3();
  testing_support::ScopedFpTraps traps;
  XyPlot p = SwrPlot();
  p.curves.push_back({"emf \"model\"", {144, 146, 148}, {3, 1.2, 2.5}, false, ""});
  const auto parsed = xml_check::Parse(XySvg(p));
  ASSERT_TRUE(parsed.ok) << parsed.error;
  for (const char* t : {"SWR <50 ohm> & bands", "2:1", "1.5:1", "SWR < 2: 3.1 MHz", "open", "moment model",
                        "emf \"model\"", "146", "5"})
    EXPECT_TRUE(parsed.HasText(t)) << t;
  // No data at all: a frame and axes still.
  XyPlot empty;
  empty.curves.push_back({});
  EXPECT_TRUE(xml_check::Parse(XySvg(empty)).ok);
}

// The scatter plot: a point per finite pair inside the frame, one colour
// per series with its swatch, the marks ringed and named; hostile labels
// escaped.
TEST(SvgScatter, DrawsTheFinitePointsOfEachSeriesAndNamesTheMarks) {
  ScatterPlot p;
  p.title = "Pareto <front>";
  p.xLabel = "F/B (dB)";
  p.yLabel = "gain (dBi)";
  p.series.push_back({"SWR < 1.5", {10, 20, NAN}, {7, 8, 9}, {}});
  p.series.push_back({"3 & more", {15, std::numeric_limits<double>::infinity()}, {7.5, 8}, {"one", "two"}});
  p.marks.push_back({20, 8, "result"});
  const std::string svg = ScatterSvg(p);
  const auto parsed = xml_check::Parse(svg);
  ASSERT_TRUE(parsed.ok) << parsed.error;
  for (const char* t : {"Pareto <front>", "SWR < 1.5", "3 & more", "result", "F/B (dB)", "gain (dBi)"})
    EXPECT_TRUE(parsed.HasText(t)) << t;
  // Three points of the data, two swatches, the ring of the mark.
  const auto count = [&](const std::string& what) {
    int n = 0;
    for (std::size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("fill=\"" + CurveColour(0) + "\""), 1 + 1 + 1);  // two points and a swatch
  EXPECT_EQ(count("fill=\"" + CurveColour(1) + "\""), 1 + 1);
  EXPECT_NE(svg.find(">one<"), std::string::npos);
  EXPECT_EQ(svg.find(">two<"), std::string::npos);
}

}  // namespace
