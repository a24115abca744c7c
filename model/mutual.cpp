// Induced-EMF mutual impedance:
//   Z21 = j30 / (sin kh1 sin kh2) * integral over element 2 of
//         sin k(h2 - |z|) (e^-jkR1/R1 + e^-jkR2/R2 - 2 cos(kh1) e^-jkR0/R0) dz
// with R1, R2 the distances from z to the ends of element 1 and R0 to its
// centre.  Every named value is a stored double.
#include "model/mutual.h"

#include <cmath>

#include "driver/numeric.h"
#include "driver/run_context.h"
#include "model/gauss.h"

namespace model {

using numeric::ext;
using numeric::store;

namespace {

struct MutualTerms {
  double k, h1, h2, c2, d;
};

// The integrand at the point z of element 2.
Complex MutualIntegrand(double z, const MutualTerms& m) {
  const double R1 = store(std::sqrt(ext(m.d) * m.d + (ext(z) - m.h1) * (ext(z) - m.h1)));
  const double R2 = store(std::sqrt(ext(m.d) * m.d + (ext(m.h1) + z) * (ext(m.h1) + z)));
  const double R0 = store(std::sqrt(ext(m.d) * m.d + ext(z) * z));
  const double u1 = store(ext(R1) * m.k);
  const double u2 = store(ext(R2) * m.k);
  const double u0 = store(ext(R0) * m.k);
  const double s = store(std::sin((ext(m.h2) - std::fabs(ext(z))) * m.k));
  // The compiler pairs the sine and cosine of one argument into a single
  // library call with one argument reduction; the values are those of the
  // separate calls.
  const ext sin1 = std::sin(ext(u1)), cos1 = std::cos(ext(u1));
  const ext sin2 = std::sin(ext(u2)), cos2 = std::cos(ext(u2));
  const ext sin0 = std::sin(ext(u0)), cos0 = std::cos(ext(u0));
  const double re = store((cos1 / R1 + cos2 / R2) - (cos0 * m.c2) / R0);
  const double im = store(((-sin1) / R1 - sin2 / R2) + (sin0 * m.c2) / R0);
  return {store(ext(re) * s), store(ext(im) * s)};
}

}  // namespace

Complex MUTUAL(int pointCount, double wavelength, double length1, double length2, double spacing) {
  if (wavelength <= 0) wavelength = 1;
  if (length1 <= 0) length1 = 0.5;
  if (length2 <= 0) length2 = 0.5;

  MutualTerms m;
  m.d = spacing;
  // The wavenumber from 8 atan(1) at full extended precision, not the run's twoPi.
  m.k = store((8 * std::atan(1.0L)) / wavelength);
  m.h1 = store(ext(length1) / 2);
  m.h2 = store(ext(length2) / 2);
  m.c2 = store(std::cos(ext(m.h1) * m.k) * 2);

  double sRe = 0, sIm = 0;
  {
    const GaussTable table = ReadGaussTable(pointCount);
    for (int i = 0; i < table.count; ++i) {
      const double w = table.weight[i];
      const Complex a = MutualIntegrand(store(ext(table.abscissa[i]) * m.h2), m);
      const Complex b = MutualIntegrand(store((-ext(m.h2)) * table.abscissa[i]), m);
      sRe = store(w * (ext(b.re) + a.re) + sRe);
      sIm = store(w * (ext(b.im) + a.im) + sIm);
    }
  }  // the table is released here
  run::ShowFreeMemory();

  double r = store(((-ext(m.h2)) * 30) * sIm);
  double x = store((30 * ext(m.h2)) * sRe);
  const double d = store(std::sin(ext(m.h2) * m.k) * std::sin(ext(m.h1) * m.k));
  r = store(ext(r) / d);
  x = store(ext(x) / d);
  return {r, x};
}

}  // namespace model
