// Complex product, quotient and square root of the antenna model.
//
// Each line below that assigns a named double is a store point: the terms on
// its right are evaluated in extended precision and rounded once.
#include "emf/complex.h"

#include <cmath>

#include "base/numeric.h"

namespace emf {

using base::ext;
using base::store;

Complex ComplexMultiply(Complex a, Complex b) {
  Complex r;
  r.re = store(ext(b.re) * a.re - ext(b.im) * a.im);
  r.im = store(ext(b.re) * a.im + ext(a.re) * b.im);
  return r;
}

Complex ComplexDivide(Complex a, Complex b) {
  const double d = store(ext(b.re) * b.re + ext(b.im) * b.im);
  Complex r;
  r.re = store((ext(b.re) * a.re + ext(b.im) * a.im) / d);
  r.im = store((ext(b.re) * a.im - ext(b.im) * a.re) / d);
  return r;
}

double ComplexModulus(Complex a) { return store(std::sqrt(ext(a.re) * a.re + ext(a.im) * a.im)); }

Complex ComplexSqrt(Complex a) {
  const double halfPi = store(2 * base::Atan(1.0L));
  const double r = ComplexModulus(a);
  // The angle lies in (-pi/2, 3pi/2]: a negative real part is shifted by pi,
  // so the third quadrant yields the negative of the principal root.
  const double theta = ArgumentRule(a, store, 2 * ext(halfPi), halfPi);
  const double s = store(std::sqrt(ext(r)));
  const double h = store(ext(theta) / 2);
  Complex out;
  out.re = store(base::Cos(ext(h)) * s);
  out.im = store(base::Sin(ext(h)) * s);
  return out;
}

}  // namespace emf
