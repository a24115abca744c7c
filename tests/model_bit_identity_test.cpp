// The analysis computes every stored double exactly as the direct
// evaluation of its formulas does (tests/reference): the impedance matrix,
// the current ratios, the base currents, the input impedance and the gains,
// for the eleven stock designs and a few hundred random arrays, on one
// thread and on several.  Both sides take the same correctly rounded
// elementary functions (base/numeric.h), so the comparison holds on every
// CPU; no stored snapshot of bits is involved.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "design/design_table.h"
#include "base/array_spec.h"
#include "base/numeric.h"
#include "analysis/analysis_stages.h"
#include "base/run_constants.h"
#include "emf/assembly.h"
#include "emf/dipole.h"
#include "emf/ground.h"
#include "emf/mutual.h"
#include "platform/parallel.h"
#include "emf/solution.h"
#include "patterns/far_field.h"
#include "test_support.h"
#include "tests/reference/reference_model.h"

namespace {

using emf::Complex;
using base::ext;
using base::store;

// The eleven stock designs at 144.2 MHz, 10 m over average ground (below
// the five wavelengths the reader limits a height over ground to).
std::vector<base::ArraySpec> StockDesigns() {
  std::vector<base::ArraySpec> out;
  const design::DesignScale scale = design::ScaleForFrequency(144.2f);
  for (int d = 1; d <= design::kDesignCount; ++d) {
    const design::Design g = design::BuildDesignInMetres(d, scale);
    std::vector<double> y, len, dia;
    for (int e = 0; e < g.elementCount; ++e) {
      y.push_back(g.position[e]);
      len.push_back(g.length[e]);
      dia.push_back(g.diameterCm);
    }
    out.push_back(testing_support::MakeSpec(144.2, 0.005, 13, 10, y, len, dia));
  }
  return out;
}

// Random arrays that pass the array file's checks: 1 to 20 elements at
// least 0.05 wavelength apart, 0.35 to 0.6 wavelength long, 0.25 to 3
// wavelengths up, over free space or a random ground.
std::vector<base::ArraySpec> RandomArrays(int count) {
  std::mt19937_64 rng(20261223);
  auto uniform = [&rng](double a, double b) { return a + (b - a) * double(rng() >> 11) * 0x1p-53; };
  std::vector<base::ArraySpec> out;
  for (int a = 0; a < count; ++a) {
    const double f = uniform(1.8, 450);
    const double lambda = 299.8 / f;
    const int n = 1 + int(rng() % 20);
    std::vector<double> y, len, dia;
    double pos = 0;
    for (int e = 0; e < n; ++e) {
      y.push_back(pos);
      pos += lambda * uniform(0.05, 0.4);
      len.push_back(lambda * uniform(0.35, 0.6));
      dia.push_back(uniform(0.1, 5));
    }
    const bool freeSpace = rng() % 4 == 0;
    out.push_back(testing_support::MakeSpec(f, freeSpace ? 0 : uniform(0, 0.05), freeSpace ? 1 : uniform(1, 80), lambda * uniform(0.25, 3),
                       y, len, dia));
  }
  return out;
}

// The directions of the pattern runs: the elevation cut at 0 and 30 degrees
// azimuth and the azimuth cut at 15 degrees take-off.
std::vector<std::pair<double, double>> Directions() {
  const auto& k = base::Constants();
  std::vector<std::pair<double, double>> d;
  for (double az : {0.0, 30.0})
    for (int i = 0; i < 91; ++i) {
      const double th = store(ext(k.radPerDeg) * i);
      d.emplace_back(th, store(ext(k.radPerDeg) * az + k.halfPi));
      d.emplace_back(th, store((ext(k.radPerDeg) * az + k.halfPi) + ext(2) * k.halfPi));
    }
  for (int i = 0; i < 181; ++i) d.emplace_back(store(ext(k.radPerDeg) * 75), store(ext(k.radPerDeg) * (90 + i)));
  return d;
}

bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool Same(Complex a, Complex b) { return Same(a.re, b.re) && Same(a.im, b.im); }

class BitIdentity : public ::testing::Test {
 protected:
  void SetUp() override { base::ComputeRunConstants(); }
  void TearDown() override { platform::SetThreadLimit(0); }
  testing_support::ScopedWorkDir dir;
  testing_support::ScopedVirtualPlatform vp;
  emf::ProgressLog quiet;

  // Compares every stored double of the program's analysis of each array
  // with the direct evaluation, double for double: Z and C, the base and
  // pattern currents, Zin and the gains in the directions of the runs.
  void CheckArrays(const std::vector<base::ArraySpec>& specs, int threads) {
    platform::SetThreadLimit(threads);
    const reference::Gauss g = reference::ReadGauss();
    const auto dirs = Directions();
    int a = 0;
    for (const auto& spec : specs) {
      SCOPED_TRACE("array " + std::to_string(a++) + ", " + std::to_string(spec.elementCount) + " elements");
      const int n = spec.elementCount;
      emf::ZMatrix z = emf::NewZMatrix(n);
      std::vector<Complex> c(n);
      emf::AssembleImpedanceMatrix(spec, z, c, quiet);
      const reference::Matrix r = reference::Assemble(g, spec);
      int wrong = 0;
      for (std::size_t i = 0; i < z.re.size(); ++i) wrong += !Same(z.re[i], r.re[i]) + !Same(z.im[i], r.im[i]);
      for (int e = 0; e < n; ++e) wrong += !Same(c[e], r.peakRatio[e]);
      EXPECT_EQ(wrong, 0) << "doubles of Z and C that differ from the direct evaluation";

      const emf::Solution s = emf::SolveArray(z, c, quiet);
      const reference::Solution rs = reference::Solve(r);
      ASSERT_EQ(s.solved, rs.factored);
      if (!rs.factored) continue;
      for (int e = 0; e < n; ++e) {
        wrong += !Same(s.current[e], rs.current[e]);
        wrong += !Same(s.patternCurrent[e], rs.patternCurrent[e]);
      }
      wrong += !Same(s.zin, rs.zin);
      EXPECT_EQ(wrong, 0) << "doubles of the currents and Zin that differ from the direct evaluation";

      const emf::GroundIndex ground =
          emf::ComputeGroundIndex(spec.dielectricConstant, spec.conductivity, spec.frequencyMHz);
      const patterns::PatternInputs in = analysis::MakePatternInputs(spec, ground, s);
      if (!patterns::PatternDefined(in)) continue;
      const std::vector<double> gains = patterns::DirectionGains(in, dirs);
      int wrongGains = 0;
      for (std::size_t d = 0; d < dirs.size(); ++d) {
        const double direct = reference::Gain(spec, rs, dirs[d].first, dirs[d].second);
        if (!Same(gains[d], direct) && wrongGains++ < 3) ADD_FAILURE() << "gain " << d << ": " << gains[d] << " != " << direct;
      }
      EXPECT_EQ(wrongGains, 0) << "gains that differ from the direct evaluation";
    }
  }
};

TEST_F(BitIdentity, StockDesignsOnOneThreadAndOnMany) {
  const auto specs = StockDesigns();
  CheckArrays(specs, 1);
  CheckArrays(specs, 7);
}

TEST_F(BitIdentity, RandomArrays) { CheckArrays(RandomArrays(250), 0); }

// The two routines alone, on their own, with guard values and odd lengths.
TEST_F(BitIdentity, MutualAndDipoleAlone) {
  const reference::Gauss g = reference::ReadGauss();
  struct Case {
    double lambda, l1, l2, d;
  };
  const Case cases[] = {{1, 0.5, 0.5, 0},     {2.25, 2, 1, 2.5},  {1, 0.5, 0.5, 0.1}, {-1, 0, -2, 0.3},
                        {20.8, 10.9, 10.4, 4}, {0.7, 0.3, 0.61, 0.05}, {1, 1, 0.5, 0.2}};
  for (const Case& k : cases) {
    const Complex p = emf::MUTUAL(32, k.lambda, k.l1, k.l2, k.d, quiet);
    const Complex r = reference::Mutual(g, k.lambda, k.l1, k.l2, k.d);
    EXPECT_TRUE(Same(p.re, r.re) && Same(p.im, r.im)) << k.lambda << " " << k.l1 << " " << k.l2 << " " << k.d;
  }
  emf::DipoleSamples samples;
  const double dipoles[][3] = {{3, base::c32(0.005f), 0.5}, {3, base::c32(0.01f), 1}, {1, 0.004, 0.5},
                               {5, 0.0001, 0.47},              {3, 0, 0},                    {2, 0.002, 0.8}};
  for (const auto& d : dipoles) {
    const emf::DipoleResult p = emf::DIPOLE(int(d[0]), d[1], d[2], samples, quiet);
    const reference::Dipole r = reference::SolveDipole(g, int(d[0]), d[1], d[2]);
    EXPECT_TRUE(Same(p.inputImpedance.re, r.inputImpedance.re) && Same(p.inputImpedance.im, r.inputImpedance.im));
    EXPECT_TRUE(Same(p.inputAdmittance.re, r.inputAdmittance.re) && Same(p.inputAdmittance.im, r.inputAdmittance.im));
    EXPECT_TRUE(Same(p.peakCurrent.re, r.peakCurrent.re) && Same(p.peakCurrent.im, r.peakCurrent.im));
    for (int j = 0; j < emf::kDipoleSamples; ++j)
      EXPECT_TRUE(Same(samples.position[j], r.position[j]) && Same(samples.currentRe[j], r.currentRe[j]) &&
                  Same(samples.currentIm[j], r.currentIm[j]))
          << "sample " << j;
  }
}

}  // namespace
