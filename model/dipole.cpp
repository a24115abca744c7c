// Isolated dipole.  The current is a sum of N modes sin((L/2 - |x|) pi M / L);
// Hallen's equation with the reduced kernel e^-j2piR / (4 pi R) is enforced
// at N + 1 points from the centre to the tip, the extra unknown weighting the
// homogeneous solution cos(2 pi z).  The generator is 1 V at the centre.
#include "model/dipole.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "driver/numeric.h"
#include "driver/run_context.h"
#include "model/gauss.h"
#include "model/solver.h"

namespace model {

using numeric::c32;
using numeric::ext;
using numeric::store;

double ModeCurrent(int m, double x, double length) {
  const double pi = run::Constants().pi;
  return store(std::sin((ext(length) / 2 - std::fabs(ext(x))) * ((ext(pi) * m) / length)));
}

namespace {

// The reduced kernel for mode m at source point x seen at matching point z.
struct Kernel {
  int m;
  double z, radius, length;
  double pi, twoPi;
  double Distance(double x) const {
    return store(std::sqrt(ext(radius) * radius + (ext(z) - x) * (ext(z) - x)));
  }
  double Amplitude(double x, double r) const {
    return store(((ext(ModeCurrent(m, x, length)) / 4) / pi) / r);
  }
  double Re(double x) const {
    const double r = Distance(x);
    const double t = Amplitude(x, r);
    return store(ext(t) * std::cos(ext(r) * twoPi));
  }
  double Im(double x) const {
    const double r = Distance(x);
    const double t = Amplitude(x, r);
    return store((-std::sin(ext(r) * twoPi)) * t);
  }
};

// A working array that can be released before the end of the routine.
template <typename T>
std::unique_ptr<platform::PoolArray<T>> Allocate(int count) {
  return std::make_unique<platform::PoolArray<T>>(static_cast<std::size_t>(count));
}

}  // namespace

DipoleResult DIPOLE(int modeCount, double radius, double length, DipoleSamples& samples) {
  const run::RunConstants& rc = run::Constants();
  if (radius <= 0) radius = c32(1e-20f);
  if (length <= 0) length = c32(0.1f);
  run::ShowFreeMemory();

  const int n = modeCount;
  const int size = n + 1;  // the n mode amplitudes and the homogeneous term
  auto table = std::make_unique<GaussTable>(32);
  run::ShowFreeMemory();
  auto aRe = Allocate<double>(size * size), aIm = Allocate<double>(size * size);
  auto bRe = Allocate<double>(size), bIm = Allocate<double>(size);
  run::ShowFreeMemory();

  // Row i: Hallen's equation at z_i, i = 0 at the centre, i = n at the tip.
  const double lo = store(-ext(length) / 2);
  const double hi = -lo;
  const double delta = store(ext(length) * c32(0.05f));
  for (int i = 0; i < size; ++i) {
    const double z = store(((ext(i) * length) / n) / 2);
    (*aRe)[i * size + n] = 0;
    (*aIm)[i * size + n] = store(std::cos(ext(z) * rc.twoPi) / rc.freeSpaceImpedance);
    (*bRe)[i] = 0;
    (*bIm)[i] = store(((-std::sin(std::fabs(ext(z)) * rc.twoPi)) / 240) / rc.pi);
    // The near part [p, q] around the matching point is integrated apart.
    double p = store(ext(z) - delta);
    if (p < lo) p = lo;
    double q = store(ext(delta) + z);
    if (q > hi) q = hi;
    for (int m = 1; m <= n; ++m) {
      const Kernel k{m, z, radius, length, rc.pi, rc.twoPi};
      const auto re = [&k](double x) { return k.Re(x); };
      const auto im = [&k](double x) { return k.Im(x); };
      const double r1 = GaussRule(re, lo, p, *table);
      const double r2 = GaussRule(re, p, q, *table);
      const double r3 = GaussRule(re, q, hi, *table);
      (*aRe)[i * size + m - 1] = store((ext(r2) + r1) + r3);
      const double i1 = GaussRule(im, lo, p, *table);
      const double i2 = GaussRule(im, p, q, *table);
      const double i3 = GaussRule(im, q, hi, *table);
      (*aIm)[i * size + m - 1] = store((ext(i2) + i1) + i3);
    }
  }
  table.reset();
  run::ShowFreeMemory();

  auto piv = Allocate<std::int16_t>(size);
  run::ShowFreeMemory();
  std::int16_t status = kFactored;
  FACTOR(aRe->data(), aIm->data(), piv->data(), size, status);
  if (status != kFactored) ShowFactorError();

  auto cRe = Allocate<double>(size), cIm = Allocate<double>(size);
  run::ShowFreeMemory();
  SolveWithFactors(aRe->data(), aIm->data(), bRe->data(), bIm->data(), cRe->data(), cIm->data(), piv->data(), size);
  aRe.reset();
  aIm.reset();
  bRe.reset();
  bIm.reset();
  piv.reset();
  run::ShowFreeMemory();

  // Current samples from the centre to the tip; the peak is the last sample
  // of the largest magnitude.
  DipoleResult result;
  double best = 0;
  for (int j = 0; j < kDipoleSamples; ++j) {
    const double zj = store((ext(length) * j) / 198);
    double iRe = 0, iIm = 0;
    for (int m = 1; m <= n; ++m) {
      const double s = ModeCurrent(m, zj, length);
      iRe = store(ext(s) * (*cRe)[m - 1] + iRe);
      iIm = store(ext(s) * (*cIm)[m - 1] + iIm);
    }
    samples.position[j] = zj;
    samples.currentRe[j] = iRe;
    samples.currentIm[j] = iIm;
    const double mag = store(std::sqrt(ext(iRe) * iRe + ext(iIm) * iIm));
    if (mag >= best) {
      result.peakCurrent = {iRe, iIm};
      best = mag;
    }
  }
  result.feedCurrent = {samples.currentRe[0], samples.currentIm[0]};
  cRe.reset();
  cIm.reset();
  run::ShowFreeMemory();

  result.inputImpedance = ComplexDivide({1, 0}, result.feedCurrent);
  const Complex y = ComplexDivide({1, 0}, result.inputImpedance);
  result.inputAdmittance = {store(1000 * ext(y.re)), store(1000 * ext(y.im))};
  return result;
}

}  // namespace model
