// Isolated dipole.  The current is a sum of N modes sin((L/2 - |x|) pi M / L);
// Hallen's equation with the reduced kernel e^-j2piR / (4 pi R) is enforced
// at N + 1 points from the centre to the tip, the extra unknown weighting the
// homogeneous solution cos(2 pi z).  The generator is 1 V at the centre.
#include "emf/dipole.h"

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/numeric.h"
#include "base/run_constants.h"
#include "emf/gauss.h"
#include "emf/solver.h"

namespace emf {

using base::c32;
using base::ext;
using base::store;

double ModeCurrent(int m, double x, double length) {
  const double pi = base::Constants().pi;
  return store(base::Sin((ext(length) / 2 - std::fabs(ext(x))) * ((ext(pi) * m) / length)));
}

namespace {

void GuardInputs(double& radius, double& length) {
  if (radius <= 0) radius = c32(1e-20f);
  if (length <= 0) length = c32(0.1f);
}

// The system of Hallen's equation, (n + 1) square, row i the matching point
// z_i (i = 0 at the centre, i = n at the tip).  Its entries are sums of the
// rule of the 32-point table (x, w, count pairs) over three intervals, of
// the reduced kernel
//   Re: t cos(2 pi R), Im: -sin(2 pi R) t, t = ((ModeCurrent_m(x) / 4) / pi) / R,
// R the distance from the source point x to z_i on the wire surface.  The
// distance and its sine and cosine belong to the point alone, so they are
// formed once and shared by the modes and the two parts; each integrand
// value and each partial sum is the stored double of the rule taken one
// mode and one part at a time.
void FillSystem(int n, double radius, double length, const double* x, const double* w, int count, double* aRe,
                double* aIm, double* bRe, double* bIm) {
  const base::RunConstants& rc = base::Constants();
  const int size = n + 1;
  const double lo = store(-ext(length) / 2);
  const double hi = -lo;
  const double delta = store(ext(length) * c32(0.05f));
  std::vector<double> sumRe(n), sumIm(n), lowRe(n), lowIm(n), part(3 * 2 * n);
  // The kernel of every mode at source point xs: values into re[m], im[m].
  auto kernel = [&](double z, double xs, double* re, double* im) {
    const double r = store(std::sqrt(ext(radius) * radius + (ext(z) - xs) * (ext(z) - xs)));
    // One argument reduction for both (the compiler pairs the two calls).
    const ext sinR = base::Sin(ext(r) * rc.twoPi), cosR = base::Cos(ext(r) * rc.twoPi);
    for (int m = 1; m <= n; ++m) {
      const double t = store(((ext(ModeCurrent(m, xs, length)) / 4) / rc.pi) / r);
      re[m - 1] = store(ext(t) * cosR);
      im[m - 1] = store((-sinR) * t);
    }
  };
  std::vector<double> highRe(n), highIm(n);
  for (int i = 0; i < size; ++i) {
    const double z = store(((ext(i) * length) / n) / 2);
    aRe[i * size + n] = 0;
    aIm[i * size + n] = store(base::Cos(ext(z) * rc.twoPi) / rc.freeSpaceImpedance);
    bRe[i] = 0;
    bIm[i] = store(((-base::Sin(std::fabs(ext(z)) * rc.twoPi)) / 240) / rc.pi);
    // The near part [p, q] around the matching point is integrated apart.
    double p = store(ext(z) - delta);
    if (p < lo) p = lo;
    double q = store(ext(delta) + z);
    if (q > hi) q = hi;
    const double limits[4] = {lo, p, q, hi};
    for (int v = 0; v < 3; ++v) {
      const double a = limits[v], b = limits[v + 1];
      const double half = store((ext(b) - a) / 2);
      const double mid = store((ext(b) + a) / 2);
      std::fill(sumRe.begin(), sumRe.end(), 0.0);
      std::fill(sumIm.begin(), sumIm.end(), 0.0);
      for (int k = 0; k < count; ++k) {
        kernel(z, store(ext(mid) - ext(half) * x[k]), lowRe.data(), lowIm.data());
        kernel(z, store(ext(mid) + ext(half) * x[k]), highRe.data(), highIm.data());
        for (int m = 0; m < n; ++m) {
          sumRe[m] = store(w[k] * (ext(lowRe[m]) + highRe[m]) + sumRe[m]);
          sumIm[m] = store(w[k] * (ext(lowIm[m]) + highIm[m]) + sumIm[m]);
        }
      }
      for (int m = 0; m < n; ++m) {
        part[(v * 2 + 0) * n + m] = store(sumRe[m] * ext(half));
        part[(v * 2 + 1) * n + m] = store(sumIm[m] * ext(half));
      }
    }
    // (I2 + I1) + I3 of each mode, the real part before the imaginary.
    for (int m = 0; m < n; ++m) {
      aRe[i * size + m] = store((ext(part[2 * n + m]) + part[m]) + part[4 * n + m]);
      aIm[i * size + m] = store((ext(part[3 * n + m]) + part[n + m]) + part[5 * n + m]);
    }
  }
}

// Current samples from the centre to the tip; the peak is the last sample
// of the largest magnitude.
void SampleCurrents(int n, double length, const double* cRe, const double* cIm, double* position, double* currentRe,
                    double* currentIm, DipoleResult& result) {
  double best = 0;
  for (int j = 0; j < kDipoleSamples; ++j) {
    const double zj = store((ext(length) * j) / 198);
    double iRe = 0, iIm = 0;
    for (int m = 1; m <= n; ++m) {
      const double s = ModeCurrent(m, zj, length);
      iRe = store(ext(s) * cRe[m - 1] + iRe);
      iIm = store(ext(s) * cIm[m - 1] + iIm);
    }
    position[j] = zj;
    currentRe[j] = iRe;
    currentIm[j] = iIm;
    const double mag = ComplexModulus({iRe, iIm});
    if (mag >= best) {
      result.peakCurrent = {iRe, iIm};
      best = mag;
    }
  }
  result.feedCurrent = {currentRe[0], currentIm[0]};
}

void FinishResult(DipoleResult& result) {
  result.inputImpedance = ComplexDivide({1, 0}, result.feedCurrent);
  const Complex y = ComplexDivide({1, 0}, result.inputImpedance);
  result.inputAdmittance = {store(1000 * ext(y.re)), store(1000 * ext(y.im))};
}

// A working array that can be released before the end of the routine.
template <typename T>
std::unique_ptr<platform::PoolArray<T>> Allocate(int count) {
  return std::make_unique<platform::PoolArray<T>>(static_cast<std::size_t>(count));
}

// DIPOLE step by step, with its working arrays and their reports in order;
// the numbers are computed here, or taken from `done`.
DipoleResult DipoleSteps(int modeCount, double radius, double length, DipoleSamples& samples,
                         const DipoleOutcome* done, Progress& progress) {
  GuardInputs(radius, length);
  progress.FreeMemory();

  const int n = modeCount;
  const int size = n + 1;  // the n mode amplitudes and the homogeneous term
  auto table = std::make_unique<GaussTable>(32, false);
  if (!done) LoadGaussTable(*table);
  progress.FreeMemory();
  auto aRe = Allocate<double>(size * size), aIm = Allocate<double>(size * size);
  auto bRe = Allocate<double>(size), bIm = Allocate<double>(size);
  progress.FreeMemory();
  if (!done)
    FillSystem(n, radius, length, table->abscissa.data(), table->weight.data(), table->count, aRe->data(),
               aIm->data(), bRe->data(), bIm->data());
  table.reset();
  progress.FreeMemory();

  auto piv = Allocate<std::int16_t>(size);
  progress.FreeMemory();
  std::int16_t status = kFactored;
  if (done) {
    status = done->status;
    const platform::PoolArray<Complex> rowScales(static_cast<std::size_t>(size));  // as FACTOR holds them
  } else {
    FACTOR(aRe->data(), aIm->data(), piv->data(), size, status);
  }
  if (status != kFactored) progress.FactorFailed();

  auto cRe = Allocate<double>(size), cIm = Allocate<double>(size);
  progress.FreeMemory();
  if (!done)
    SolveWithFactors(aRe->data(), aIm->data(), bRe->data(), bIm->data(), cRe->data(), cIm->data(), piv->data(), size);
  aRe.reset();
  aIm.reset();
  bRe.reset();
  bIm.reset();
  piv.reset();
  progress.FreeMemory();

  DipoleResult result;
  if (done) {
    result = done->result;
    for (int j = 0; j < kDipoleSamples; ++j) {
      samples.position[j] = done->position[j];
      samples.currentRe[j] = done->currentRe[j];
      samples.currentIm[j] = done->currentIm[j];
    }
  } else {
    SampleCurrents(n, length, cRe->data(), cIm->data(), samples.position.data(), samples.currentRe.data(),
                   samples.currentIm.data(), result);
  }
  cRe.reset();
  cIm.reset();
  progress.FreeMemory();

  if (!done) FinishResult(result);
  return result;
}

}  // namespace

DipoleResult DIPOLE(int modeCount, double radius, double length, DipoleSamples& samples, Progress& progress) {
  return DipoleSteps(modeCount, radius, length, samples, nullptr, progress);
}

DipoleResult ReplayDipole(int modeCount, const DipoleOutcome& done, DipoleSamples& samples, Progress& progress) {
  return DipoleSteps(modeCount, 1, 1, samples, &done, progress);
}

DipoleOutcome ComputeDipole(int modeCount, double radius, double length) {
  GuardInputs(radius, length);
  const int n = modeCount;
  const int size = n + 1;
  const GaussNodes& table = ReadGaussNodes(32);
  std::vector<double> aRe(std::size_t(size) * size), aIm(std::size_t(size) * size), bRe(size), bIm(size);
  FillSystem(n, radius, length, table.abscissa.data(), table.weight.data(), table.count, aRe.data(), aIm.data(),
             bRe.data(), bIm.data());
  DipoleOutcome out;
  std::vector<std::int16_t> piv(size);
  std::vector<Complex> rowScales(size);
  FactorWithScales(aRe.data(), aIm.data(), piv.data(), size, out.status, rowScales.data());
  std::vector<double> cRe(size), cIm(size);
  SolveWithFactors(aRe.data(), aIm.data(), bRe.data(), bIm.data(), cRe.data(), cIm.data(), piv.data(), size);
  SampleCurrents(n, length, cRe.data(), cIm.data(), out.position.data(), out.currentRe.data(),
                 out.currentIm.data(), out.result);
  FinishResult(out.result);
  return out;
}

}  // namespace emf
