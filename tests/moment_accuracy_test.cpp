// The moment model against nec2c on the NEC decks of the same arrays at the
// same segmentation: maximum gain, F/B, F/R, both beamwidths and Zin.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "design/design_table.h"
#include "tests/moment_nec_support.h"

namespace {

using namespace moment_nec;
namespace mm = model::moment;

struct Case {
  std::string name;
  arrayfile::ArraySpec spec;
};

// Checks the moment model against nec2c for one array.
void CheckAgainstNec(const Case& c, int segments = mm::kDefaultSegments) {
  const bool free = DeckIsFreeSpace(c.spec);
  const std::optional<NecFigures> nec = NecOf(c.spec, segments, free);
  ASSERT_TRUE(nec) << "nec2c gave no figures for " << c.name;
  const mm::Array a = MomentArray(c.spec);
  mm::Options o;
  o.segments = segments;
  const mm::Result r = mm::Analyse(a, o);
  std::vector<double> el, az;
  MomentCuts(a, r, nec->cuts.takeoffDeg, el, az);
  const CutFigures f = Figures(el, az, free);
  const CutFigures& n = nec->cuts;
  const double wl = mm::kSpeedOfLight / c.spec.frequencyMHz;
  std::printf("%-28s gain %7.3f %7.3f  F/B %6.2f %6.2f  F/R %6.2f %6.2f  BWaz %6.2f %6.2f  BWel %6.2f %6.2f  Zin %7.2f%+7.2fj %7.2f%+7.2fj\n",
              c.name.c_str(), f.maxGain, n.maxGain, f.frontToBack, n.frontToBack, f.frontToRear, n.frontToRear,
              f.beamAzimuth, n.beamAzimuth, f.beamElevation, n.beamElevation, r.zin.real(), r.zin.imag(),
              nec->zin.real(), nec->zin.imag());
  const bool lowLossy = !free && c.spec.height < wl / 2;
  EXPECT_NEAR(f.maxGain, n.maxGain, lowLossy ? 0.3 : 0.15) << c.name;
  if (n.frontToBack < 25) {
    EXPECT_NEAR(f.frontToBack, n.frontToBack, 1.0) << c.name;
  }
  if (n.frontToRear < 25) {
    EXPECT_NEAR(f.frontToRear, n.frontToRear, 1.0) << c.name;
  }
  EXPECT_NEAR(f.beamAzimuth, n.beamAzimuth, 0.5) << c.name;
  EXPECT_NEAR(f.beamElevation, n.beamElevation, 0.5) << c.name;
  EXPECT_LT(std::abs(r.zin - nec->zin), 0.10 * std::abs(nec->zin)) << c.name;
}

Case StockDesign(int design, double mhz, double heightWl) {
  const design::DesignScale scale = design::ScaleForFrequency(static_cast<float>(mhz));
  const design::Design d = design::BuildDesignInMetres(design, scale);
  std::vector<double> pos, len, dia;
  for (int m = 0; m < d.elementCount; ++m) {
    pos.push_back(d.position[m]);
    len.push_back(d.length[m]);
    dia.push_back(d.diameterCm);
  }
  const double wl = mm::kSpeedOfLight / mhz;
  const bool free = heightWl == 0;
  char name[64];
  std::snprintf(name, sizeof name, "design %d %g MHz %s", design, mhz, free ? "free" : (std::to_string(int(heightWl)) + " wl").c_str());
  return {name, Spec(mhz, free ? 0 : 0.005, free ? 1 : 13, free ? 10 : heightWl * wl, pos, len, dia)};
}

class StockDesigns : public ::testing::TestWithParam<int> {};

TEST_P(StockDesigns, AgreeWithNec) {
  const int design = GetParam();
  for (double mhz : {146.0, 432.0})
    for (double h : {0.0, 1.0, 3.0}) CheckAgainstNec(StockDesign(design, mhz, h));
}

INSTANTIATE_TEST_SUITE_P(Designs, StockDesigns, ::testing::Range(1, 12));

TEST(LoneDipoles, AgreeWithNec) {
  for (double l : {0.3, 0.4, 0.5, 0.6, 0.7}) {
    const double wl = mm::kSpeedOfLight / 146;
    CheckAgainstNec({"dipole " + std::to_string(l), Spec(146, 0, 1, 10, {0}, {l * wl}, {1.0})});
  }
}

}  // namespace
