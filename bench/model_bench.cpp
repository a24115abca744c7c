// Timings of the electromagnetic core: the two impedance routines, the
// complex solver at the largest array size, and the whole matrix assembly
// plus solution for the 22-element stock geometry and a 90-element array.
// Pauses take no time: the virtual platform records them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "design/design_table.h"
#include "base/array_spec.h"
#include "base/numeric.h"
#include "emf/assembly.h"
#include "emf/dipole.h"
#include "emf/gauss.h"
#include "emf/ground.h"
#include "emf/mutual.h"
#include "platform/parallel.h"
#include "emf/solution.h"
#include "emf/solver.h"
#include "analysis/analysis_stages.h"
#include "base/run_constants.h"
#include "patterns/azimuth_run.h"
#include "patterns/elevation_run.h"
#include "platform/platform.h"
#include "platform/virtual.h"

namespace {

using base::ext;
using base::store;

// The delivered data folder as the current directory and a virtual platform.
struct BenchEnvironment {
  BenchEnvironment() {
    std::filesystem::current_path(std::filesystem::path(ARR_SOURCE_DIR) / "data");
    platform::SetCurrent(&vp);
  }
  ~BenchEnvironment() { platform::SetCurrent(nullptr); }
  platform::VirtualPlatform vp;
  emf::ProgressLog quiet;
};

void BM_Mutual(benchmark::State& state) {
  BenchEnvironment env;
  for (auto _ : state) benchmark::DoNotOptimize(emf::MUTUAL(32, 2.25, 2, 1, 2.5, env.quiet));
}
BENCHMARK(BM_Mutual);

void BM_Dipole(benchmark::State& state) {
  BenchEnvironment env;
  emf::DipoleSamples samples;
  for (auto _ : state) benchmark::DoNotOptimize(emf::DIPOLE(3, base::c32(0.005f), 0.5, samples, env.quiet));
}
BENCHMARK(BM_Dipole);

// One read of the quadrature file, as every MUTUAL call makes it (the
// bytes unchanged, so no parse).
void BM_ReadGaussTable(benchmark::State& state) {
  BenchEnvironment env;
  for (auto _ : state) benchmark::DoNotOptimize(emf::ReadGaussNodes(32));
}
BENCHMARK(BM_ReadGaussTable);

void BM_FactorAndSolve90(benchmark::State& state) {
  BenchEnvironment env;
  const int n = 90;
  std::vector<double> re0(n * n), im0(n * n), bRe(n, 0), bIm(n, 0), xRe(n), xIm(n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const double d = std::abs(i - j) + 1.0;
      re0[i * n + j] = 50 / d + (i == j ? 30 : 0);
      im0[i * n + j] = (i + 2 * j) % 7 - 3.0;
    }
  bRe[1] = 1;
  std::vector<std::int16_t> piv(n);
  for (auto _ : state) {
    std::vector<double> re = re0, im = im0;
    std::int16_t status;
    emf::FACTOR(re.data(), im.data(), piv.data(), n, status);
    emf::SolveWithFactors(re.data(), im.data(), bRe.data(), bIm.data(), xRe.data(), xIm.data(), piv.data(), n);
    benchmark::DoNotOptimize(xRe.data());
  }
}
BENCHMARK(BM_FactorAndSolve90)->Unit(benchmark::kMillisecond);

base::ArraySpec Spec(double f, const std::vector<double>& y, const std::vector<double>& len, double diaCm) {
  base::ArraySpec s;
  s.frequencyMHz = f;
  s.conductivity = 0.005;
  s.dielectricConstant = 13;
  s.elementCount = static_cast<std::int16_t>(y.size());
  s.position = y;
  s.length = len;
  s.diameterCm.assign(y.size(), diaCm);
  s.wavelength = store(ext(base::c32(299.8f)) / f);
  s.wavenumber = store(8 * std::atan(1.0L) / s.wavelength);
  s.height = s.wavelength;
  s.electricalHeight = store(ext(s.height) * s.wavenumber);
  return s;
}

// The 22-element reference set of the stock designs at 222 MHz.
base::ArraySpec StockArray() {
  std::vector<double> y, len;
  for (const auto& e : design::ReferenceArray) {
    y.push_back(e.positionMm / 1000.0);
    len.push_back(e.lengthMm / 1000.0);
  }
  return Spec(222, y, len, 0.476);
}

// 90 elements at 14 MHz: reflector, driven element and 88 directors 0.2
// wavelength apart.
base::ArraySpec LongArray() {
  std::vector<double> y, len;
  for (int e = 0; e < 90; ++e) {
    y.push_back(e == 0 ? 0 : 4.0 + 4.3 * (e - 1));
    len.push_back(e == 0 ? 10.9 : e == 1 ? 10.4 : 9.6);
  }
  return Spec(14, y, len, 2.5);
}

// Assembly and solution of one array; pauses take no time on the virtual platform.
emf::Solution AssembleAndSolveOnce(const base::ArraySpec& spec) {
  emf::ZMatrix z = emf::NewZMatrix(spec.elementCount);
  std::vector<emf::Complex> c(spec.elementCount);
  emf::ProgressLog quiet;
  emf::AssembleImpedanceMatrix(spec, z, c, quiet);
  return emf::SolveArray(z, c, quiet);
}

// The benchmarks of a whole array run on state.range(0) threads (0: all cores).
void AssembleAndSolve(benchmark::State& state, const base::ArraySpec& spec) {
  BenchEnvironment env;
  platform::SetThreadLimit(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(AssembleAndSolveOnce(spec));
    env.vp.events.clear();
  }
}

void BM_AssembleAndSolve22(benchmark::State& state) { AssembleAndSolve(state, StockArray()); }
BENCHMARK(BM_AssembleAndSolve22)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AssembleAndSolve90(benchmark::State& state) { AssembleAndSolve(state, LongArray()); }
BENCHMARK(BM_AssembleAndSolve90)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();


// The whole computing part of one analysis: assembly, solution, the two
// elevation runs and the azimuth run (their files go to a scratch folder).
void WholeAnalysis(benchmark::State& state, const base::ArraySpec& spec) {
  BenchEnvironment env;
  platform::SetThreadLimit(static_cast<int>(state.range(0)));
  namespace fs = std::filesystem;
  const fs::path scratch = fs::temp_directory_path() / "arrbench-whole";
  fs::create_directories(scratch);
  fs::copy_file(fs::path(ARR_SOURCE_DIR) / "data" / "GAUSS32.DAT", scratch / "GAUSS32.DAT",
                fs::copy_options::overwrite_existing);
  fs::current_path(scratch);
  for (auto _ : state) {
    const emf::Solution s = AssembleAndSolveOnce(spec);
    const patterns::PatternInputs in = analysis::MakePatternInputs(
        spec, emf::ComputeGroundIndex(spec.dielectricConstant, spec.conductivity, spec.frequencyMHz), s);
    benchmark::DoNotOptimize(patterns::ElevationPatternRun(in, 0));
    benchmark::DoNotOptimize(patterns::ElevationPatternRun(in, 30));
    patterns::AzimuthPatternRun(in, 10);
    env.vp.events.clear();
  }
  fs::current_path(fs::path(ARR_SOURCE_DIR) / "data");
  fs::remove_all(scratch);
}

void BM_WholeAnalysis22(benchmark::State& state) { WholeAnalysis(state, StockArray()); }
BENCHMARK(BM_WholeAnalysis22)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeAnalysis90(benchmark::State& state) { WholeAnalysis(state, LongArray()); }
BENCHMARK(BM_WholeAnalysis90)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace


namespace {

// The floor that glibc's extended sine and cosine set for one core: the
// sincosl and sinl calls of the 90-element analysis alone, on the
// arguments the model passes them (the three distances of each node of
// each MUTUAL call, the distance of each kernel point of DIPOLE and the mode
// currents there and at the samples, the path phases and element factors of
// the pattern directions), without anything else.
std::vector<ext> FloorArguments(std::vector<ext>& sineOnly) {
  sineOnly.clear();
  const base::ArraySpec spec = LongArray();
  const int n = spec.elementCount;
  const double lambda = spec.wavelength;
  const double k = emf::MutualWavenumber(lambda);
  const emf::GaussNodes& g = emf::ReadGaussNodes(32);
  std::vector<emf::MutualElement> e;
  for (int i = 0; i < n; ++i) e.push_back(emf::MutualElementTerms(k, spec.length[i], g));
  std::vector<ext> both;
  auto pair = [&](int i, int j, double d) {
    for (int q = 0; q < g.count; ++q) {
      const double z = e[j].z[q], h1 = e[i].h;
      for (ext r : {sqrtl(ext(d) * d + (ext(z) - h1) * (ext(z) - h1)), sqrtl(ext(d) * d + (ext(h1) + z) * (ext(h1) + z)),
                    sqrtl(ext(d) * d + ext(z) * z)})
        both.push_back(ext(store(ext(store(r)) * k)));
    }
  };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < i; ++j) pair(i, j, store(fabsl(ext(spec.position[i]) - spec.position[j])));
  for (int i = 0; i < n; ++i) pair(i, i, store(ext(spec.height) * 2));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < i; ++j) pair(i, j, emf::ImageSpacing(spec.height, spec.position[i], spec.position[j]));
  // The element terms: 16 currents, sin(hk) and cos(hk) per element.
  for (int i = 0; i < n; ++i)
    for (int q = 0; q < g.count + 2; ++q) sineOnly.push_back(ext(q) * 0.05L * k * spec.length[i]);
  // DIPOLE: 4 matching points x 3 intervals x 32 points, one sincosl each
  // and three mode currents; 100 samples x 3 mode currents.
  const double twoPi = base::Constants().twoPi;
  for (int i = 0; i < n; ++i) {
    const double len = store(ext(spec.length[i]) / lambda);
    for (int p = 0; p < 4 * 3 * 32; ++p) {
      const ext x = (ext(p % 32) / 31 - 0.5L) * len;
      both.push_back(ext(store(sqrtl(x * x + 1e-6L))) * twoPi);
      for (int m = 1; m <= 3; ++m) sineOnly.push_back((ext(len) / 2 - fabsl(x)) * (3.14159265358979L * m / len));
    }
    for (int j = 0; j < 300; ++j) sineOnly.push_back(ext(j % 100) / 198 * 3.14159265358979L * (1 + j / 100));
  }
  // The pattern runs (two elevation cuts of 182 directions and one azimuth
  // cut of 181): per direction and element, the sine and cosine of the path
  // phase and the cosine in the element factor.
  for (int d = 0; d < 545; ++d) {
    const ext sinTheta = std::sin(ext(d % 91) * 0.0174532925199433L);
    for (int i = 0; i < n; ++i) {
      both.push_back(ext(spec.position[i]) * spec.wavenumber * sinTheta * 0.7L);
      sineOnly.push_back(ext(spec.length[i]) * spec.wavenumber / 2 * sinTheta);
    }
  }
  return both;
}

void BM_SincoslFloor90(benchmark::State& state) {
  BenchEnvironment env;
  base::ComputeRunConstants();
  std::vector<ext> sineOnly;
  const std::vector<ext> both = FloorArguments(sineOnly);
  for (auto _ : state) {
    ext acc = 0;
    for (ext u : both) {
      ext s, c;
      sincosl(u, &s, &c);
      acc += s + c;
    }
    for (ext u : sineOnly) acc += sinl(u);
    benchmark::DoNotOptimize(acc);
  }
  state.counters["sincosl"] = double(both.size());
  state.counters["sinl"] = double(sineOnly.size());
}
BENCHMARK(BM_SincoslFloor90)->Unit(benchmark::kMillisecond);

}  // namespace
