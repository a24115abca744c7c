// The XY plot: curves clipped to the frame whatever their values (an
// infinite SWR, values far off the axis), bands with open edges, reference
// lines and the legend, well-formed and with its labels escaped.
#include "plot/svg_xy.h"
#include "plot/svg_document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>

#include "pages/sweep_pictures.h"
#include "svg_label_boxes.h"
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

// The gain and front-to-back plot of a sweep (the sweep's and the
// optimisation's pages, SWEEPGAN.SVG): gain on the left axis and F/B on the
// right, each axis over a nice range that holds its own values closely, so
// that a gain change of half a dB fills most of the frame's height.
TEST(SvgXy, GainAndFrontToBackTakeAxesOfTheirOwn) {
  std::vector<analysis::ArrayReport> reports(11);
  pages::SweepSeries series{"moment model", {}, {}, std::nullopt, std::nullopt};
  for (int k = 0; k < 11; ++k) {
    analysis::ArrayReport& r = reports[static_cast<std::size_t>(k)];
    r.patternDefined = true;
    r.figures.maxGainDbi = 7.12 + 0.05 * k;    // 7.12 .. 7.62 dBi
    r.figures.frontToBackDb = 12.4 + 1.6 * k;  // 12.4 .. 28.4 dB
    series.frequencies.push_back(144 + 0.2 * k);
    series.reports.push_back(&r);
  }
  const std::string svg = pages::SweepGainSvg({series});
  const std::regex frame(R"re(<rect x="([-0-9.]+)" y="([-0-9.]+)" width="([-0-9.]+)" height="([-0-9.]+)" fill="none")re");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(svg, m, frame));
  const double left = std::stod(m[1]), top = std::stod(m[2]), right = left + std::stod(m[3]),
               bottom = top + std::stod(m[4]);
  // The tick labels of each axis: beside the frame's left and right edges,
  // at the heights of their values.
  std::vector<std::pair<double, double>> leftTicks, rightTicks;  // (value, y)
  for (const auto& b : svg_label_boxes::TextBoxes(svg)) {
    char* end = nullptr;
    const double v = std::strtod(b.text.c_str(), &end);
    if (b.text.empty() || *end != '\0' || b.bottom < top - 10 || b.top > bottom + 10) continue;
    const double y = (b.top + b.bottom) / 2;
    if (b.right <= left && b.right > left - 12) leftTicks.push_back({v, y});
    if (b.left >= right && b.left < right + 12) rightTicks.push_back({v, y});
  }
  ASSERT_GE(leftTicks.size(), 3u);
  ASSERT_GE(rightTicks.size(), 3u);
  const auto range = [](const std::vector<std::pair<double, double>>& t) {
    double lo = 1e300, hi = -1e300;
    for (const auto& [v, y] : t) lo = std::min(lo, v), hi = std::max(hi, v);
    return std::pair{lo, hi};
  };
  const auto [gLo, gHi] = range(leftTicks);
  const auto [fLo, fHi] = range(rightTicks);
  EXPECT_LE(gLo, 7.12);
  EXPECT_GE(gHi, 7.62);
  EXPECT_LT(gHi - gLo, 2 * 0.5) << gLo << " to " << gHi;
  EXPECT_LE(fLo, 12.4);
  EXPECT_GE(fHi, 28.4);
  EXPECT_LT(fHi - fLo, 2 * 16) << fLo << " to " << fHi;
  // Each curve where its own axis puts it: the first and last gain, the
  // first and last F/B, against the heights of the tick labels.
  const auto yOf = [](const std::vector<std::pair<double, double>>& t, double v) {
    const auto [v0, y0] = t.front();
    const auto [v1, y1] = t.back();
    return y0 + (v - v0) / (v1 - v0) * (y1 - y0);
  };
  std::vector<std::vector<std::pair<double, double>>> curves;
  for (std::size_t g = svg.find("<g class=\"curve\">"); g != std::string::npos; g = svg.find("<g class=\"curve\">", g + 1))
    curves.push_back(PolylinePoints(svg.substr(g, svg.find("</g>", g) - g)));
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_NEAR(curves[0].front().second, yOf(leftTicks, 7.12), 2);
  EXPECT_NEAR(curves[0].back().second, yOf(leftTicks, 7.62), 2);
  EXPECT_NEAR(curves[1].front().second, yOf(rightTicks, 12.4), 2);
  EXPECT_NEAR(curves[1].back().second, yOf(rightTicks, 28.4), 2);
  EXPECT_GT(curves[0].front().second - curves[0].back().second, 0.5 * (bottom - top));
}

}  // namespace
