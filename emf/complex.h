// Complex values of the antenna model and the operations the model uses on
// them.
#pragma once

#include <cmath>

#include "base/numeric.h"

namespace emf {

struct Complex {
  double re = 0;
  double im = 0;
};

Complex ComplexMultiply(Complex a, Complex b);
Complex ComplexDivide(Complex a, Complex b);  // a / b, no guard for b = 0

// |a|, the square root of the extended sum of squares, stored.
double ComplexModulus(Complex a);

// The model's argument rule, shared by every phase it forms: the arctangent
// of im / re (turned into the angle's unit and stored by fromAtan), plus
// halfTurn for a negative real part, stored; on the imaginary axis
// +quarterTurn (for im >= 0, 0 included) or -quarterTurn.  The range is
// (-quarterTurn, 3 quarterTurn].
template <typename FromAtan>
double ArgumentRule(Complex a, FromAtan fromAtan, base::ext halfTurn, double quarterTurn) {
  if (a.re != 0) {
    double angle = fromAtan(base::Atan(base::ext(a.im) / a.re));
    if (a.re < 0) angle = base::store(angle + halfTurn);
    return angle;
  }
  return a.im >= 0 ? quarterTurn : -quarterTurn;
}

// Square root with the model's own branch: in the third quadrant the result
// is the negative of the principal root.
Complex ComplexSqrt(Complex a);

}  // namespace emf
