// Induced-EMF mutual impedance:
//   Z21 = j30 / (sin kh1 sin kh2) * integral over element 2 of
//         sin k(h2 - |z|) (e^-jkR1/R1 + e^-jkR2/R2 - 2 cos(kh1) e^-jkR0/R0) dz
// with R1, R2 the distances from z to the ends of element 1 and R0 to its
// centre.  Every named value is a stored double.
//
// Element 1 is symmetric about its centre, so the integrand at -z is the
// integrand at z: R1 and R2 change places, R0 and the current stay, and
// the sums that combine them are the same sums in the other order (exactly
// the same doubles, as addition commutes).  The rule's pair of points
// +-x_i h2 is therefore one evaluation counted twice.
#include "emf/mutual.h"

#include <cmath>


namespace emf {

using base::ext;
using base::store;

namespace {

double GuardLength(double length) { return length <= 0 ? 0.5 : length; }

// The integrand at the node point z of element 2 (z = x_i h2, the current
// s there), element 1 of half length h1 at distance d.
Complex MutualIntegrand(double z, double s, double k, double h1, double c2, double d) {
  const double R1 = store(std::sqrt(ext(d) * d + (ext(z) - h1) * (ext(z) - h1)));
  const double R2 = store(std::sqrt(ext(d) * d + (ext(h1) + z) * (ext(h1) + z)));
  const double R0 = store(std::sqrt(ext(d) * d + ext(z) * z));
  const double u1 = store(ext(R1) * k);
  const double u2 = store(ext(R2) * k);
  const double u0 = store(ext(R0) * k);
  // The compiler pairs the sine and cosine of one argument into a single
  // library call with one argument reduction; the values are those of the
  // separate calls.
  const ext sin1 = base::Sin(ext(u1)), cos1 = base::Cos(ext(u1));
  const ext sin2 = base::Sin(ext(u2)), cos2 = base::Cos(ext(u2));
  const ext sin0 = base::Sin(ext(u0)), cos0 = base::Cos(ext(u0));
  const double re = store((cos1 / R1 + cos2 / R2) - (cos0 * c2) / R0);
  const double im = store(((-sin1) / R1 - sin2 / R2) + (sin0 * c2) / R0);
  return {store(ext(re) * s), store(ext(im) * s)};
}

struct MutualSums {
  double re = 0, im = 0;
};

MutualSums Integrate(double k, const MutualElement& e1, const MutualElement& e2, double d, const GaussNodes& table) {
  MutualSums sum;
  for (int i = 0; i < table.count; ++i) {
    const double w = table.weight[i];
    // a at +x_i h2 and b at -x_i h2 are equal: b + a is 2a exactly.
    const Complex a = MutualIntegrand(e2.z[i], e2.s[i], k, e1.h, e1.twoCosHk, d);
    sum.re = store(w * (ext(a.re) + a.re) + sum.re);
    sum.im = store(w * (ext(a.im) + a.im) + sum.im);
  }
  return sum;
}

Complex Result(const MutualElement& e1, const MutualElement& e2, MutualSums sum) {
  double r = store(((-ext(e2.h)) * 30) * sum.im);
  double x = store((30 * ext(e2.h)) * sum.re);
  const double d = store(e2.sinHk * e1.sinHk);
  r = store(ext(r) / d);
  x = store(ext(x) / d);
  return {r, x};
}

}  // namespace

double MutualWavenumber(double wavelength) {
  if (wavelength <= 0) wavelength = 1;
  // From 8 atan(1) at full extended precision, not the run's twoPi.
  return store((8 * base::Atan(1.0L)) / wavelength);
}

MutualElement MutualElementTerms(double k, double length, const GaussNodes& table) {
  MutualElement e;
  e.h = store(ext(GuardLength(length)) / 2);
  e.sinHk = base::Sin(ext(e.h) * k);
  e.twoCosHk = store(base::Cos(ext(e.h) * k) * 2);
  e.z.resize(table.count);
  e.s.resize(table.count);
  for (int i = 0; i < table.count; ++i) {
    e.z[i] = store(ext(table.abscissa[i]) * e.h);
    e.s[i] = store(base::Sin((ext(e.h) - std::fabs(ext(e.z[i]))) * k));
  }
  return e;
}

Complex MutualFromTerms(double k, const MutualElement& e1, const MutualElement& e2, double spacing,
                        const GaussNodes& table) {
  return Result(e1, e2, Integrate(k, e1, e2, spacing, table));
}

void MutualFootprint(int pointCount, Progress& progress) {
  { const GaussTable table(pointCount, false); }
  progress.FreeMemory();
}

Complex MUTUAL(int pointCount, double wavelength, double length1, double length2, double spacing,
               Progress& progress) {
  const double k = MutualWavenumber(wavelength);
  MutualElement e1, e2;
  MutualSums sum;
  {
    GaussTable table(pointCount, false);
    const GaussNodes& nodes = LoadGaussTable(table);
    e1 = MutualElementTerms(k, length1, nodes);
    e2 = MutualElementTerms(k, length2, nodes);
    sum = Integrate(k, e1, e2, spacing, nodes);
  }  // the table is released here
  progress.FreeMemory();
  return Result(e1, e2, sum);
}

}  // namespace emf
