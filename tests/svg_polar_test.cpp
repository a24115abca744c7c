// The polar pattern plot: the ARRL log scale and the linear scale against
// their definitions, and well-formed plots of both cuts with two curves,
// their figures, the scale's name and escaped labels.
#include "plot/svg_polar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "design/design_command_line.h"
#include "platform/headless.h"
#include "plot/svg_document.h"
#include "svg_label_boxes.h"
#include "svg_samples.h"
#include "test_support.h"
#include "xml_check.h"

namespace {

using namespace plot::svg;

TEST(SvgPolar, ScalesFollowTheirDefinitions) {
  // ARRL log-periodic scale: radius 0.89 per 2 dB below the outer ring.
  for (double db : {0.0, 2.0, 3.0, 10.0, 20.0, 30.0, 55.5})
    EXPECT_NEAR(PolarRadius(db, PolarScale::ArrlLog), std::exp(db / 2 * std::log(0.89)), 1e-12) << db;
  EXPECT_NEAR(PolarRadius(3, PolarScale::ArrlLog), 0.8396, 1e-4);  // the -3 dB ring of printed charts
  EXPECT_EQ(PolarRadius(0, PolarScale::LinearDb, 40), 1);
  EXPECT_EQ(PolarRadius(10, PolarScale::LinearDb, 40), 0.75);
  EXPECT_EQ(PolarRadius(40, PolarScale::LinearDb, 40), 0);
  EXPECT_EQ(PolarRadius(90, PolarScale::LinearDb, 40), 0);  // below the floor: the centre
  EXPECT_EQ(PolarRadius(std::numeric_limits<double>::infinity(), PolarScale::ArrlLog), 0);
}

TEST(SvgPolar, BothCutsAndScalesAreWellFormedWithFiguresAndLegend) {
  SKIP_WITHOUT_PYTHON3();
  testing_support::ScopedFpTraps traps;
  for (PolarCut cut : {PolarCut::Azimuth, PolarCut::Elevation}) {
    for (PolarScale scale : {PolarScale::ArrlLog, PolarScale::LinearDb}) {
      const bool elevation = cut == PolarCut::Elevation;
      PolarPlot p;
      p.title = "Pattern <cut> & \"take-off\"";
      p.cut = cut;
      p.scale = scale;
      p.curves.push_back(svg_samples::SampleCurve("moment model", elevation, 17.33, 0.05));
      p.curves.push_back(svg_samples::SampleCurve("emf <model>", elevation, 16.8, 0.09));
      p.curves[1].gainDbi[7] = std::numeric_limits<double>::quiet_NaN();  // a gap
      p.curves[1].gainDbi[9] = -std::numeric_limits<double>::infinity();
      const auto parsed = xml_check::Parse(PolarSvg(p));
      ASSERT_TRUE(parsed.ok) << parsed.error;
      EXPECT_TRUE(parsed.HasText("Pattern <cut> & \"take-off\""));
      EXPECT_TRUE(parsed.HasText(std::string("Rings in dBi, ") + PolarScaleName(scale) +
                                 (scale == PolarScale::LinearDb ? ", 40 dB range" : "")));
      const double a = *p.curves[0].maxAngleDeg;
      const std::string angle = Fixed(a, a == std::round(a) ? 0 : 1) + "°";
      EXPECT_TRUE(parsed.HasText("moment model: max 17.33 dBi" +
                                 (elevation ? ", take-off " + angle : " at azimuth " + angle)))
          << (elevation ? "elevation " : "azimuth ") << angle;
      // The outer ring: 17.33 rounded up to a whole dB, or to a whole 10 dB ring.
      EXPECT_TRUE(parsed.HasText(scale == PolarScale::ArrlLog ? "18 dBi" : "20 dBi"));
      EXPECT_GE(parsed.tags.at("polyline"), 3);
    }
  }
}

TEST(SvgPolar, EmptyAndDegenerateInputStillGiveAPicture) {
  SKIP_WITHOUT_PYTHON3();
  testing_support::ScopedFpTraps traps;
  PolarPlot p;
  p.linearRangeDb = 0;
  p.scale = PolarScale::LinearDb;
  p.curves.push_back({});
  PolarCurve one;
  one.angleDeg = {0, 1e308};
  one.gainDbi = {1e308, 5};
  one.maxGainDbi = std::numeric_limits<double>::quiet_NaN();
  one.halfPowerDeg = {std::numeric_limits<double>::infinity()};
  p.curves.push_back(one);
  EXPECT_TRUE(xml_check::Parse(PolarSvg(p)).ok);
}

// A program's command run in-process, its output kept from the log.
int RunCommand(int (*command)(int, char**), std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string out;
  platform::CaptureOutput(&out);
  const int status = command(static_cast<int>(args.size()), argv.data());
  platform::CaptureOutput(nullptr);
  return status;
}

using Polyline = std::vector<std::pair<double, double>>;

std::vector<std::pair<double, double>> PointsOf(const std::string& list) {
  std::vector<std::pair<double, double>> p;
  std::istringstream in(list);
  std::string xy;
  while (in >> xy) {
    const std::size_t comma = xy.find(',');
    p.push_back({std::stod(xy.substr(0, comma)), std::stod(xy.substr(comma + 1))});
  }
  return p;
}

// Whether the line passes through the box, by points along it a tenth of a
// unit apart.
bool Crosses(const Polyline& line, const svg_label_boxes::Box& b) {
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const auto [x0, y0] = line[i];
    const auto [x1, y1] = line[i + 1];
    const int steps = 1 + static_cast<int>(10 * std::hypot(x1 - x0, y1 - y0));
    for (int k = 0; k <= steps; ++k) {
      const double x = x0 + (x1 - x0) * k / steps, y = y0 + (y1 - y0) * k / steps;
      if (x > b.left && x < b.right && y > b.top && y < b.bottom) return true;
    }
  }
  return false;
}

// The rings' labels of the report's polar plots of every stock design keep
// clear of the names of the marks, of the marks' lines and of the curves.
TEST(SvgPolar, RingLabelsKeepClearOfTheMarksAndTheCurvesForTheStockDesigns) {
  testing_support::ScopedWorkDir dir;
  const std::regex ring(R"re(-?[0-9]+( dBi)?)re");
  const std::regex markLine(R"re(<line x1="([-0-9.]+)" y1="([-0-9.]+)" x2="([-0-9.]+)" y2="([-0-9.]+)"[^>]*stroke-dasharray="(1 3|4 3)")re");
  int labels = 0;
  for (int design = 1; design <= 11; ++design) {
    ASSERT_EQ(RunCommand(design::RunDesignCommand, {"arrdsign", "write", "--design", std::to_string(design), "--frequency",
                                             "144.5", "--ground", "0.005,13,10", "D.DAT"}), 0);
    ASSERT_EQ(RunCommand(cli::RunAnalysisCommand, {"arrmodel", "report", "D.DAT", "--plots", "--plot-format", "svg"}), 0);
    for (const char* file : {"AZIMPOLR.SVG", "ELEVPOLR.SVG"}) {
      const std::string svg = testing_support::ScopedWorkDir::Read(file);
      const std::string where = "design " + std::to_string(design) + " " + file;
      std::vector<svg_label_boxes::Box> rings, marks;
      for (const auto& b : svg_label_boxes::TextBoxes(svg)) {
        if (std::regex_match(b.text, ring)) rings.push_back(b);
        if (b.text == "F/B" || b.text == "F/R" || b.text == "F/B, F/R" || b.text == "-3 dB") marks.push_back(b);
      }
      ASSERT_GE(rings.size(), 5u) << where;
      labels += static_cast<int>(rings.size());
      std::vector<Polyline> curves, lines;
      // The polylines of the curves' groups (std::regex would recurse once a
      // character through their long point lists).
      for (std::size_t g = svg.find("<g class=\"curve\">"); g != std::string::npos; g = svg.find("<g class=\"curve\">", g + 1)) {
        const std::size_t end = svg.find("</g>", g);
        const std::string tag = "<polyline points=\"";
        for (std::size_t p = svg.find(tag, g); p < end; p = svg.find(tag, p + 1)) {
          const std::size_t from = p + tag.size();
          curves.push_back(PointsOf(svg.substr(from, svg.find('"', from) - from)));
        }
      }
      ASSERT_FALSE(curves.empty()) << where;
      for (auto l = std::sregex_iterator(svg.begin(), svg.end(), markLine); l != std::sregex_iterator(); ++l)
        lines.push_back({{std::stod((*l)[1]), std::stod((*l)[2])}, {std::stod((*l)[3]), std::stod((*l)[4])}});
      for (const auto& r : rings) {
        for (const auto& m : marks) EXPECT_FALSE(svg_label_boxes::Overlap(r, m)) << where << ": " << r.text << " / " << m.text;
        for (const Polyline& l : lines) EXPECT_FALSE(Crosses(l, r)) << where << ": " << r.text << " on a mark's line";
        for (const Polyline& c : curves) EXPECT_FALSE(Crosses(c, r)) << where << ": " << r.text << " on the curve";
      }
    }
  }
  EXPECT_GE(labels, 11 * 2 * 5);
}

}  // namespace
