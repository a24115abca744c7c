// The pattern runs: the elevation run (two half sweeps of 91 directions)
// and the azimuth run (181 directions), each writing its file, for the
// 22-element stock geometry and for a 90-element array over a real ground.
#include <benchmark/benchmark.h>

#include <cmath>

#include "design/design_table.h"
#include "base/numeric.h"
#include "base/run_constants.h"
#include "patterns/azimuth_run.h"
#include "patterns/elevation_run.h"
#include "tests/test_support.h"

namespace {

using base::ext;
using base::store;

// The reference set at 222 MHz, extended by directors 0.4 wavelengths
// apart beyond element 22 for the larger arrays.  The pattern currents
// follow the phase progression of a forward-firing array; their values do
// not change the work per direction.
patterns::PatternInputs StockArray(int n) {
  base::ComputeRunConstants();
  patterns::PatternInputs in;
  in.frequencyMHz = 222;
  in.conductivity = 0.005;
  in.dielectricConstant = 13;
  in.height = 10;
  in.elementCount = n;
  const double wavelength = 299.7925 / 222;
  in.wavenumber = store(ext(base::Constants().twoPi) / wavelength);
  in.electricalHeight = store(ext(in.height) * in.wavenumber);
  for (int m = 0; m < n; ++m) {
    const auto& ref = design::ReferenceArray[m < design::kReferenceElements ? m : design::kReferenceElements - 1];
    const double last = design::ReferenceArray[design::kReferenceElements - 1].positionMm / 1000.0;
    in.position.push_back(m < design::kReferenceElements ? ref.positionMm / 1000.0
                                                          : last + 0.4 * wavelength * (m - design::kReferenceElements + 1));
    in.length.push_back(ref.lengthMm / 1000.0);
    const double a = 0.01 / (1 + 0.05 * m), ph = -0.9 * in.wavenumber * in.position.back();
    in.patternCurrent.push_back({a * std::cos(ph), a * std::sin(ph)});
  }
  in.baseCurrent = in.patternCurrent;
  in.inputResistance = 25;
  in.ground = emf::ComputeGroundIndex(in.dielectricConstant, in.conductivity, in.frequencyMHz);
  return in;
}

void BM_ElevationRun(benchmark::State& state) {
  testing_support::ScopedWorkDir dir(false);
  const auto in = StockArray(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(patterns::ElevationPatternRun(in, 20));
}
BENCHMARK(BM_ElevationRun)->Arg(22)->Arg(90)->Unit(benchmark::kMillisecond);

void BM_AzimuthRun(benchmark::State& state) {
  testing_support::ScopedWorkDir dir(false);
  const auto in = StockArray(static_cast<int>(state.range(0)));
  for (auto _ : state) patterns::AzimuthPatternRun(in, 10);
}
BENCHMARK(BM_AzimuthRun)->Arg(22)->Arg(90)->Unit(benchmark::kMillisecond);

// The pattern stage of one analysis: the zero-azimuth elevation run, the
// elevation run at the typed azimuth and the azimuth run.
void BM_PatternStage(benchmark::State& state) {
  testing_support::ScopedWorkDir dir(false);
  const auto in = StockArray(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(patterns::ElevationPatternRun(in, 0));
    benchmark::DoNotOptimize(patterns::ElevationPatternRun(in, 30));
    patterns::AzimuthPatternRun(in, 10);
  }
}
BENCHMARK(BM_PatternStage)->Arg(22)->Arg(90)->Unit(benchmark::kMillisecond);

}  // namespace
