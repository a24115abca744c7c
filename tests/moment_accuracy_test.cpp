// The moment model against nec2c on the NEC decks of the same arrays at the
// same segmentation: maximum gain, F/B, F/R, both beamwidths and Zin, on
// the stock designs, the delivered YAGI12.DAT, lone dipoles and random
// Yagi-like arrays over several grounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "design/design_table.h"
#include "tests/moment_nec_support.h"

namespace {

using namespace moment_nec;
namespace mm = moment;

struct Case {
  std::string name;
  base::ArraySpec spec;
};

// The figures of one array that the tolerances apply to.
struct ArrayFigures {
  CutFigures cuts;
  std::complex<double> zin;
};

// The largest difference of two sets of figures (maximum gain, F/B and F/R
// where the reference's is below 25 dB, both beamwidths, Zin), each as a
// fraction of its tolerance (at most 1 when every figure is within its
// tolerance).  gainTolerance: 0.15 dB, 0.3 dB low over lossy ground.
double Worst(const ArrayFigures& f, const ArrayFigures& n, double gainTolerance) {
  double worst = std::fabs(f.cuts.maxGain - n.cuts.maxGain) / gainTolerance;
  if (n.cuts.frontToBack < 25) worst = std::max(worst, std::fabs(f.cuts.frontToBack - n.cuts.frontToBack) / 1.0);
  if (n.cuts.frontToRear < 25) worst = std::max(worst, std::fabs(f.cuts.frontToRear - n.cuts.frontToRear) / 1.0);
  worst = std::max(worst, std::fabs(f.cuts.beamAzimuth - n.cuts.beamAzimuth) / 0.5);
  worst = std::max(worst, std::fabs(f.cuts.beamElevation - n.cuts.beamElevation) / 0.5);
  return std::max(worst, std::abs(f.zin - n.zin) / (0.10 * std::abs(n.zin)));
}

// How one array stands: against nec2c (with its extended kernel, on the
// deck of the moment model's own counts), nec2c's own change at twice the
// counts, and the moment model's own change at twice its counts.
struct Standing {
  double againstNec = 1e9;
  double necChange = 0;     // only when asked for
  double ownChange = 0;     // only when asked for
  double necRin = 0;
};

ArrayFigures MomentFigures(const Case& c, double refinement, int takeoff, int* takeoffOut) {
  const bool free = DeckIsFreeSpace(c.spec);
  const mm::Array a = MomentArray(c.spec);
  mm::Options o;
  o.refinement = refinement;
  const mm::Result r = mm::Analyse(a, o);
  std::vector<double> el, az;
  if (takeoff < 0) {
    // The take-off angle of the moment model's elevation cut sets the
    // azimuth cut of both.
    MomentCuts(a, r, 0, el, az);
    takeoff = Figures(el, az, free).takeoffDeg;
  }
  if (takeoffOut) *takeoffOut = takeoff;
  MomentCuts(a, r, takeoff, el, az);
  return {Figures(el, az, free), r.zin};
}

// Prints one line of both models' figures (the figures of the README's
// "Accuracy" come from these).  With settling, also the changes of both at
// twice the counts.
Standing StandingOf(const Case& c, bool settling) {
  Standing s;
  const bool free = DeckIsFreeSpace(c.spec);
  int takeoff = 0;
  const ArrayFigures f = MomentFigures(c, 1, -1, &takeoff);
  const std::optional<NecFigures> nec = NecOf(c.spec, 0, free, takeoff);
  if (!nec) {
    ADD_FAILURE() << "nec2c gave no figures for " << c.name;
    return s;
  }
  const ArrayFigures n{nec->cuts, nec->zin};
  s.necRin = nec->zin.real();
  const double wl = mm::kSpeedOfLight / c.spec.frequencyMHz;
  const double gainTolerance = !free && c.spec.height < wl / 2 ? 0.3 : 0.15;
  s.againstNec = Worst(f, n, gainTolerance);
  std::printf("%-40s gain %7.3f %7.3f  F/B %6.2f %6.2f  F/R %6.2f %6.2f  BWaz %6.2f %6.2f  BWel %6.2f %6.2f  "
              "Zin %7.2f%+7.2fj %7.2f%+7.2fj  worst %.2f",
              c.name.c_str(), f.cuts.maxGain, n.cuts.maxGain, f.cuts.frontToBack, n.cuts.frontToBack,
              f.cuts.frontToRear, n.cuts.frontToRear, f.cuts.beamAzimuth, n.cuts.beamAzimuth, f.cuts.beamElevation,
              n.cuts.beamElevation, f.zin.real(), f.zin.imag(), nec->zin.real(), nec->zin.imag(), s.againstNec);
  if (settling) {
    const std::optional<NecFigures> nec2 = NecOf(c.spec, 0, free, takeoff, 2);
    s.necChange = nec2 ? Worst({nec2->cuts, nec2->zin}, n, gainTolerance) : 1e9;
    s.ownChange = Worst(MomentFigures(c, 2, takeoff, nullptr), f, gainTolerance);
    std::printf("  nec2c x2 %.2f  own x2 %.2f", s.necChange, s.ownChange);
  }
  std::printf("\n");
  return s;
}

double WorstAgainstNec(const Case& c) { return StandingOf(c, false).againstNec; }

void CheckAgainstNec(const Case& c) { EXPECT_LE(WorstAgainstNec(c), 1.0) << c.name; }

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
  std::snprintf(name, sizeof name, "design %d %g MHz %s", design, mhz,
                free ? "free space" : (std::to_string(int(heightWl)) + " wl avg ground").c_str());
  return {name, Spec(mhz, free ? 0 : 0.005, free ? 1 : 13, free ? 10 : heightWl * wl, pos, len, dia)};
}

class StockDesigns : public ::testing::TestWithParam<int> {};

TEST_P(StockDesigns, AgreeWithNecAt146And432MHzInFreeSpaceAndOverAverageGround) {
  for (double mhz : {146.0, 432.0})
    for (double h : {0.0, 1.0, 3.0}) CheckAgainstNec(StockDesign(GetParam(), mhz, h));
}

INSTANTIATE_TEST_SUITE_P(Designs, StockDesigns, ::testing::Range(1, 12));

// The numbers of a comma-separated line.
std::vector<double> Numbers(const std::string& line) {
  std::vector<double> v;
  std::stringstream ss(line);
  for (std::string item; std::getline(ss, item, ',');) v.push_back(std::atof(item.c_str()));
  return v;
}

TEST(DeliveredArray, Yagi12AgreesWithNec) {
  std::ifstream in(std::string(ARR_SOURCE_DIR) + "/data/YAGI12.DAT");
  std::string l1, l2, l3, l4;
  std::getline(in, l1), std::getline(in, l2), std::getline(in, l3), std::getline(in, l4);
  const std::vector<double> h = Numbers(l1);
  ASSERT_EQ(h.size(), 5u);
  const base::ArraySpec s = Spec(h[0], h[1], h[2], h[3], Numbers(l2), Numbers(l3), Numbers(l4));
  ASSERT_EQ(s.position.size(), 12u);
  CheckAgainstNec({"YAGI12.DAT", s});
}

TEST(LoneDipoles, AgreeWithNecFrom03To07WavelengthsAndWhenThick) {
  const double wl = mm::kSpeedOfLight / 146;
  for (double l : {0.3, 0.4, 0.5, 0.6, 0.7}) {
    char name[32];
    std::snprintf(name, sizeof name, "dipole %.1f wl", l);
    CheckAgainstNec({name, Spec(146, 0, 1, 10, {0}, {l * wl}, {1.0})});
  }
  // A thick one: radius 0.01 wavelengths (4.1 cm thick at 146 MHz).
  CheckAgainstNec({"dipole 0.5 wl, radius 0.01 wl", Spec(146, 0, 1, 10, {0}, {0.5 * wl}, {2 * wl})});
}

// Random Yagi-like arrays: 2 to 40 elements, a reflector, a driven element
// and directors that grow shorter and further apart along the boom, as in
// a built Yagi-Uda array, 0.25 to 5 wavelengths over one of several grounds
// or in free space.
Case RandomArray(std::mt19937& rng, int index) {
  auto uni = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  const int n = std::uniform_int_distribution<int>(2, 40)(rng);
  const double mhz = uni(14, 450);
  const double wl = mm::kSpeedOfLight / mhz;
  std::vector<double> pos{0}, len{uni(0.48, 0.51) * wl}, dia;
  pos.push_back(uni(0.12, 0.25) * wl);
  len.push_back(uni(0.45, 0.48) * wl);
  double director = uni(0.42, 0.445), spacing = uni(0.08, 0.2);
  for (int m = 2; m < n; ++m) {
    pos.push_back(pos.back() + spacing * wl);
    len.push_back(director * wl);
    director = std::max(0.38, director - uni(0, 0.006));
    spacing = std::clamp(spacing + uni(-0.02, 0.05), 0.1, 0.4);
  }
  const double d = uni(0.001, 0.008) * wl * 100;  // cm
  dia.assign(n, d);
  struct Ground {
    const char* name;
    double sigma, epsr;
  };
  static const Ground grounds[] = {{"free space", 0, 1}, {"average", 0.005, 13}, {"poor", 0.001, 5},
                                   {"good", 0.03, 20}, {"sea", 5, 80}};
  const Ground& g = grounds[std::uniform_int_distribution<int>(0, 4)(rng)];
  const double h = uni(0.25, 5);
  char name[96];
  std::snprintf(name, sizeof name, "random %d: %d el %.0f MHz %s h %.2f wl", index, n, mhz, g.name, h);
  return {name, Spec(mhz, g.sigma, g.epsr, h * wl, pos, len, dia)};
}

// Ten arrays per case.  An array whose input resistance in nec2c is below
// 5 ohm (a super-directive accident of the draw: its figures hinge on
// fractions of an ohm) is left out.  An array outside a tolerance of nec2c
// is run again at twice the segments in both programs: where nec2c's own
// figures then move by more than a tenth of the tolerances, nec2c has not
// settled and the array is held instead to the moment model's own
// settling (its figures move by less than a third of the tolerances).  Of
// the rest at most one in ten may stand outside one tolerance, and each
// must be within twice every tolerance (README.md, "Accuracy").
constexpr int kRandomPerCase = 10;
class RandomArrays : public ::testing::TestWithParam<int> {};

TEST_P(RandomArrays, AgreeWithNec) {
  int outside = 0;
  for (int i = 0; i < kRandomPerCase; ++i) {
    const int index = GetParam() * kRandomPerCase + i;
    std::mt19937 rng(1000 + index);
    const Case c = RandomArray(rng, index);
    Standing s = StandingOf(c, false);
    if (s.necRin < 5) continue;
    if (s.againstNec <= 1) continue;
    s = StandingOf(c, true);
    if (s.necChange > 0.1) {
      EXPECT_LE(s.ownChange, 1.0 / 3) << c.name;
      continue;
    }
    EXPECT_LE(s.againstNec, 2.0) << c.name;
    ++outside;
  }
  EXPECT_LE(outside, 1);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomArrays, ::testing::Range(0, 30));

}  // namespace
