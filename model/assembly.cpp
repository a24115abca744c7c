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
#include "model/assembly.h"

#include <cmath>
#include <memory>

#include "driver/numeric.h"
#include "driver/run_context.h"
#include "model/dipole.h"
#include "model/ground.h"
#include "model/mutual.h"
#include "platform/console.h"

namespace model {

using numeric::ext;
using numeric::store;

namespace {

// A stage heading at (row, 1), then the 2.5 s pause.
void Stage(int row, const char* text) {
  platform::PrintLineAt(row, 1, text);
  platform::TimedPause(store(1 + ext(run::Constants().pauseSeconds)));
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

}  // namespace

void AssembleImpedanceMatrix(const arrayfile::ArraySpec& spec, ZMatrix& z, std::vector<Complex>& peakRatio) {
  const int n = spec.elementCount;
  const double lambda = spec.wavelength;
  const double h = spec.height;
  const auto& y = spec.position;
  const auto& len = spec.length;
  std::vector<Complex>& c = peakRatio;
  auto at = [n](int i, int j) { return std::size_t(i) * n + j; };  // 0-based

  platform::ClearScreen();
  run::ShowFreeMemory();
  platform::LocateCursor(5, 1);
  platform::PrintText("Computing ...");
  platform::EndLine();
  Stage(7, "   Self Impedances");

  // Self impedances and current ratios of the isolated elements.
  {
    DipoleSamples samples;
    run::ShowFreeMemory();
    for (int e = 0; e < n; ++e) {
      const double radius = store((ext(spec.diameterCm[e]) / 200) / lambda);
      const double length = store(ext(len[e]) / lambda);
      const DipoleResult r = DIPOLE(3, radius, length, samples);
      c[e] = ComplexDivide(r.peakCurrent, r.feedCurrent);
      z.re[at(e, e)] = r.inputImpedance.re;
      z.im[at(e, e)] = r.inputImpedance.im;
    }
  }
  run::ShowFreeMemory();
  run::ShowFreeMemory();

  Stage(9, "   Real Mutual Impedances");
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < i; ++j) {
      const double d = store(std::fabs(ext(y[i]) - y[j]));
      const Complex zm = MUTUAL(32, lambda, len[i], len[j], d);
      const Complex t = ComplexMultiply(c[i], c[j]);
      const Complex v = ComplexMultiply(t, zm);
      z.re[at(i, j)] = v.re;
      z.im[at(i, j)] = v.im;
    }
  MirrorLowerTriangle(n, z.re.data(), z.im.data());

  // The images 2H below the elements (computed for free space too, where
  // the reflection factor is 0).
  run::ShowFreeMemory();
  Stage(11, "   Virtual Self Impedances");
  auto zvRe = std::make_unique<platform::PoolArray<double>>(std::size_t(n) * n);
  auto zvIm = std::make_unique<platform::PoolArray<double>>(std::size_t(n) * n);
  for (int i = 0; i < n; ++i) {
    const Complex t = ComplexMultiply(c[i], c[i]);
    const Complex v = ComplexMultiply(t, MUTUAL(32, lambda, len[i], len[i], ImageSelfSpacing(h)));
    (*zvRe)[at(i, i)] = v.re;
    (*zvIm)[at(i, i)] = v.im;
  }

  run::ShowFreeMemory();
  Stage(13, "   Virtual Mutual Impedances");
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < i; ++j) {
      const double d = ImageSpacing(h, y[i], y[j]);
      const Complex t = ComplexMultiply(c[i], c[j]);
      const Complex v = ComplexMultiply(t, MUTUAL(32, lambda, len[i], len[j], d));
      (*zvRe)[at(i, j)] = v.re;
      (*zvIm)[at(i, j)] = v.im;
    }
  MirrorLowerTriangle(n, zvRe->data(), zvIm->data());

  run::ShowFreeMemory();
  Stage(15, "   Reflection Coefficients");
  const Complex gamma = GroundReflectionFactor(spec.dielectricConstant, spec.conductivity, spec.frequencyMHz);

  run::ShowFreeMemory();
  Stage(17, "Combining Impedance Matrices");
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) {
      const Complex g = ComplexMultiply(gamma, {(*zvRe)[at(i, j)], (*zvIm)[at(i, j)]});
      z.re[at(i, j)] = store(ext(z.re[at(i, j)]) + g.re);
      z.im[at(i, j)] = store(ext(z.im[at(i, j)]) + g.im);
    }
  MirrorLowerTriangle(n, z.re.data(), z.im.data());
  zvRe.reset();
  zvIm.reset();
  run::ShowFreeMemory();
}

}  // namespace model
