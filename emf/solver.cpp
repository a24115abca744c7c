// LU factorisation with scaled partial pivoting of a complex matrix.
//
// The scale of a row is the largest modulus of its entries as passed in,
// held as the complex number (m, m); a pivot candidate is measured as the
// modulus of its entry divided by that complex scale.  Sums run real and
// imaginary part separately, each partial sum a stored double.
#include "emf/solver.h"

#include <cmath>

#include "base/numeric.h"
#include "emf/complex.h"
#include "platform/memory_pool.h"

namespace emf {

using base::ext;
using base::store;

namespace {

double Modulus(double re, double im) { return ComplexModulus({re, im}); }

}  // namespace

void FACTOR(double* aRe, double* aIm, std::int16_t* piv, int n, std::int16_t& status) {
  platform::PoolArray<Complex> scale(static_cast<std::size_t>(n));
  FactorWithScales(aRe, aIm, piv, n, status, scale.data());
}

void FactorWithScales(double* aRe, double* aIm, std::int16_t* piv, int n, std::int16_t& status, Complex* scale) {
  status = kFactored;
  for (int i = 0; i < n; ++i) {
    piv[i] = static_cast<std::int16_t>(i);
    double m = 0;
    for (int j = 0; j < n; ++j) {
      const double a = Modulus(aRe[i * n + j], aIm[i * n + j]);
      if (a > m) m = a;
    }
    if (m == 0) {
      status = kSingular;
      return;
    }
    scale[i] = {m, m};
  }
  if (n == 1) return;

  for (int k = 0; k < n - 1; ++k) {
    // Pivot search over logical rows k..n-1; ties keep the earlier row.
    int r = piv[k];
    Complex t = ComplexDivide({aRe[r * n + k], aIm[r * n + k]}, scale[r]);
    double best = Modulus(t.re, t.im);
    int p = k;
    for (int i = k + 1; i < n; ++i) {
      r = piv[i];
      t = ComplexDivide({aRe[r * n + k], aIm[r * n + k]}, scale[r]);
      const double a = Modulus(t.re, t.im);
      if (a > best) {
        best = a;
        p = i;
      }
    }
    if (std::fabs(best) == 0) {
      status = kSingular;
      return;
    }
    const std::int16_t swap = piv[p];
    piv[p] = piv[k];
    piv[k] = swap;
    const int q = piv[k];
    const Complex pivot{aRe[q * n + k], aIm[q * n + k]};

    for (int i = k + 1; i < n; ++i) {
      r = piv[i];
      const Complex mu = ComplexDivide({aRe[r * n + k], aIm[r * n + k]}, pivot);
      aRe[r * n + k] = mu.re;
      aIm[r * n + k] = mu.im;
      const Complex minusMu{-mu.re, -mu.im};
      for (int j = k + 1; j < n; ++j) {
        const Complex d = ComplexMultiply(minusMu, {aRe[q * n + j], aIm[q * n + j]});
        aRe[r * n + j] = store(ext(aRe[r * n + j]) + d.re);
        aIm[r * n + j] = store(ext(aIm[r * n + j]) + d.im);
      }
    }
  }
  const int last = piv[n - 1];
  if (Modulus(aRe[last * n + n - 1], aIm[last * n + n - 1]) == 0) status = kSingular;
}

void SolveWithFactors(const double* aRe, const double* aIm, const double* bRe, const double* bIm,
                      double* xRe, double* xIm, const std::int16_t* piv, int n) {
  // Forward substitution with the unit lower factor.
  xRe[0] = bRe[piv[0]];
  xIm[0] = bIm[piv[0]];
  for (int i = 1; i < n; ++i) {
    const int r = piv[i];
    double sRe = 0, sIm = 0;
    for (int j = 0; j < i; ++j) {
      const Complex d = ComplexMultiply({aRe[r * n + j], aIm[r * n + j]}, {xRe[j], xIm[j]});
      sRe = store(ext(sRe) + d.re);
      sIm = store(ext(sIm) + d.im);
    }
    xRe[i] = store(ext(bRe[r]) - sRe);
    xIm[i] = store(ext(bIm[r]) - sIm);
  }
  // Back substitution with the upper factor.
  {
    const int r = piv[n - 1];
    const Complex x = ComplexDivide({xRe[n - 1], xIm[n - 1]}, {aRe[r * n + n - 1], aIm[r * n + n - 1]});
    xRe[n - 1] = x.re;
    xIm[n - 1] = x.im;
  }
  for (int i = n - 2; i >= 0; --i) {
    const int r = piv[i];
    double sRe = 0, sIm = 0;
    for (int j = i + 1; j < n; ++j) {
      const Complex d = ComplexMultiply({aRe[r * n + j], aIm[r * n + j]}, {xRe[j], xIm[j]});
      sRe = store(ext(sRe) + d.re);
      sIm = store(ext(sIm) + d.im);
    }
    const Complex rest{store(ext(xRe[i]) - sRe), store(ext(xIm[i]) - sIm)};
    const Complex x = ComplexDivide(rest, {aRe[r * n + i], aIm[r * n + i]});
    xRe[i] = x.re;
    xIm[i] = x.im;
  }
}

}  // namespace emf
