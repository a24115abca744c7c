// The polar pattern plot: the ARRL log scale and the linear scale against
// their definitions, and well-formed plots of both cuts with two curves,
// their figures, the scale's name and escaped labels.
#include "plot/svg_polar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plot/svg_document.h"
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

}  // namespace
