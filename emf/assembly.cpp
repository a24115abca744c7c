// The impedance matrix of the array over ground.
//
//   Z(i, j) = C_i C_j (Zfs(i, j) + G Zimg(i, j))   for i != j
//   Z(i, i) = Zself(i) + G C_i^2 Zimg(i, i)
//
// Zself from the isolated dipole, Zfs and Zimg from the induced-EMF mutual
// impedance at the real spacing and at the spacing to the image, C_i the
// element's peak-to-feed current ratio (the induced-EMF terms assume a
// sinusoidal current referred to its peak, the matrix is referred to the
// base currents) and G the normal-incidence reflection factor of the ground.
// MUTUAL always takes the length of the element with the larger index first.
//
// The self impedances and the mutual impedances of one stage are
// independent of each other: they are computed on all the analysis threads
// (platform/parallel.h), each the very double MUTUAL or DIPOLE would give,
// and then taken in the specified order, which is also the order of the
// free-memory lines and working arrays those calls show.
#include "emf/assembly.h"

#include <cmath>
#include <memory>
#include <optional>

#include "base/numeric.h"
#include "base/run_constants.h"
#include "emf/dipole.h"
#include "emf/ground.h"
#include "emf/mutual.h"
#include "platform/parallel.h"
#include "platform/memory_pool.h"
#include "base/fault.h"

namespace emf {

using base::ext;
using base::store;

namespace {

// A stage heading at (row, 1), then the 2.5 s pause.
void Stage(Progress& progress, int row, const char* text) {
  progress.Stage(row, text, store(1 + ext(base::Constants().pauseSeconds)));
}

// A symmetric n by n matrix (row-major re and im parts) completed from its
// lower triangle: element (i, j) above the diagonal is copied from (j, i).
void MirrorLowerTriangle(int n, double* re, double* im) {
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      re[std::size_t(i) * n + j] = re[std::size_t(j) * n + i];
      im[std::size_t(i) * n + j] = im[std::size_t(j) * n + i];
    }
}

constexpr int kPoints = 32;  // the quadrature rule of every MUTUAL call

// One MUTUAL call of a stage: elements i (first) and j at distance d.
struct MutualCall {
  int i, j;
  double d;
};

// The MUTUAL values of one stage, computed on the analysis threads.  Every
// call reads the quadrature file as MUTUAL does; the element terms are
// shared while the file holds the table they were made with.
struct MutualBatch {
  std::vector<MutualCall> calls;
  std::vector<Complex> value;
  std::vector<char> clean;
};

MutualBatch ComputeMutuals(std::vector<MutualCall> calls, double lambda, const std::vector<double>& len) {
  const int n = static_cast<int>(len.size());
  const double k = MutualWavenumber(lambda);
  // The table as it is now, for the shared terms; if it cannot be read,
  // every call reads it again anyway and faults in its turn.
  std::optional<GaussNodes> table;
  try {
    table = ReadGaussNodes(kPoints);
  } catch (const base::ProgramFault&) {
  }
  std::vector<MutualElement> terms(table ? n : 0);
  const std::vector<char> termsClean = platform::ParallelFor(static_cast<int>(terms.size()), [&](int e) {
    terms[e] = MutualElementTerms(k, len[e], *table);
  });

  MutualBatch b;
  b.calls = std::move(calls);
  b.value.resize(b.calls.size());
  b.clean = platform::ParallelFor(static_cast<int>(b.calls.size()), [&](int c) {
    const MutualCall& m = b.calls[c];
    const GaussNodes& now = ReadGaussNodes(kPoints);
    if (table && now == *table && termsClean[m.i] && termsClean[m.j]) {
      b.value[c] = MutualFromTerms(k, terms[m.i], terms[m.j], m.d, now);
    } else {
      b.value[c] = MutualFromTerms(k, MutualElementTerms(k, len[m.i], now), MutualElementTerms(k, len[m.j], now),
                                   m.d, now);
    }
  });
  return b;
}

// Call c of the batch in its turn: the value computed, with the footprint of
// its MUTUAL call; a call that did not run clean is made here and now.
Complex TakeMutual(const MutualBatch& b, int c, double lambda, const std::vector<double>& len, Progress& progress) {
  const MutualCall& m = b.calls[c];
  if (!b.clean[c]) return MUTUAL(kPoints, lambda, len[m.i], len[m.j], m.d, progress);
  MutualFootprint(kPoints, progress);
  return b.value[c];
}

// The pairs j < i in the order of the stages, at the distances d(i, j).
template <typename Distance>
std::vector<MutualCall> LowerPairs(int n, Distance d) {
  std::vector<MutualCall> calls;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < i; ++j) calls.push_back({i, j, d(i, j)});
  return calls;
}

}  // namespace

void AssembleImpedanceMatrix(const base::ArraySpec& spec, ZMatrix& z, std::vector<Complex>& peakRatio,
                             Progress& progress) {
  const int n = spec.elementCount;
  const double lambda = spec.wavelength;
  const double h = spec.height;
  const auto& y = spec.position;
  const auto& len = spec.length;
  std::vector<Complex>& c = peakRatio;
  auto at = [n](int i, int j) { return std::size_t(i) * n + j; };  // 0-based

  progress.Computing();
  Stage(progress, 7, "   Self Impedances");

  // Self impedances and current ratios of the isolated elements.
  {
    DipoleSamples samples;
    progress.FreeMemory();
    auto radius = [&](int e) { return store((ext(spec.diameterCm[e]) / 200) / lambda); };
    auto length = [&](int e) { return store(ext(len[e]) / lambda); };
    std::vector<DipoleOutcome> solved(n);
    const std::vector<char> clean =
        platform::ParallelFor(n, [&](int e) { solved[e] = ComputeDipole(3, radius(e), length(e)); });
    for (int e = 0; e < n; ++e) {
      const DipoleResult r = clean[e] ? ReplayDipole(3, solved[e], samples, progress)
                                      : DIPOLE(3, radius(e), length(e), samples, progress);
      c[e] = ComplexDivide(r.peakCurrent, r.feedCurrent);
      z.re[at(e, e)] = r.inputImpedance.re;
      z.im[at(e, e)] = r.inputImpedance.im;
    }
  }
  // Reported twice, as the run has always shown it: for the samples given
  // back, then as the mutual stages begin (the same line both times).
  progress.FreeMemory();
  progress.FreeMemory();

  Stage(progress, 9, "   Real Mutual Impedances");
  const MutualBatch real =
      ComputeMutuals(LowerPairs(n, [&](int i, int j) { return store(std::fabs(ext(y[i]) - y[j])); }), lambda, len);
  for (int i = 0, call = 0; i < n; ++i)
    for (int j = 0; j < i; ++j) {
      const Complex zm = TakeMutual(real, call++, lambda, len, progress);
      const Complex t = ComplexMultiply(c[i], c[j]);
      const Complex v = ComplexMultiply(t, zm);
      z.re[at(i, j)] = v.re;
      z.im[at(i, j)] = v.im;
    }
  MirrorLowerTriangle(n, z.re.data(), z.im.data());

  // The images 2H below the elements (computed for free space too, where
  // the reflection factor is 0).
  progress.FreeMemory();
  Stage(progress, 11, "   Virtual Self Impedances");
  auto zvRe = std::make_unique<platform::PoolArray<double>>(std::size_t(n) * n);
  auto zvIm = std::make_unique<platform::PoolArray<double>>(std::size_t(n) * n);
  std::vector<MutualCall> selfCalls;
  for (int i = 0; i < n; ++i) selfCalls.push_back({i, i, ImageSelfSpacing(h)});
  const MutualBatch imageSelf = ComputeMutuals(std::move(selfCalls), lambda, len);
  for (int i = 0; i < n; ++i) {
    const Complex t = ComplexMultiply(c[i], c[i]);
    const Complex v = ComplexMultiply(t, TakeMutual(imageSelf, i, lambda, len, progress));
    (*zvRe)[at(i, i)] = v.re;
    (*zvIm)[at(i, i)] = v.im;
  }

  progress.FreeMemory();
  Stage(progress, 13, "   Virtual Mutual Impedances");
  const MutualBatch image =
      ComputeMutuals(LowerPairs(n, [&](int i, int j) { return ImageSpacing(h, y[i], y[j]); }), lambda, len);
  for (int i = 0, call = 0; i < n; ++i)
    for (int j = 0; j < i; ++j) {
      const Complex t = ComplexMultiply(c[i], c[j]);
      const Complex v = ComplexMultiply(t, TakeMutual(image, call++, lambda, len, progress));
      (*zvRe)[at(i, j)] = v.re;
      (*zvIm)[at(i, j)] = v.im;
    }
  MirrorLowerTriangle(n, zvRe->data(), zvIm->data());

  progress.FreeMemory();
  Stage(progress, 15, "   Reflection Coefficients");
  const Complex gamma = GroundReflectionFactor(spec.dielectricConstant, spec.conductivity, spec.frequencyMHz);

  progress.FreeMemory();
  Stage(progress, 17, "Combining Impedance Matrices");
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) {
      const Complex g = ComplexMultiply(gamma, {(*zvRe)[at(i, j)], (*zvIm)[at(i, j)]});
      z.re[at(i, j)] = store(ext(z.re[at(i, j)]) + g.re);
      z.im[at(i, j)] = store(ext(z.im[at(i, j)]) + g.im);
    }
  MirrorLowerTriangle(n, z.re.data(), z.im.data());
  zvRe.reset();
  zvIm.reset();
  progress.FreeMemory();
}

}  // namespace emf
