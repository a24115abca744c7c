// Complex values of the antenna model and the three operations the model
// uses on them.
#pragma once

namespace model {

struct Complex {
  double re = 0;
  double im = 0;
};

Complex ComplexMultiply(Complex a, Complex b);
Complex ComplexDivide(Complex a, Complex b);  // a / b, no guard for b = 0
// Square root with the model's own branch: in the third quadrant the result
// is the negative of the principal root.
Complex ComplexSqrt(Complex a);

}  // namespace model
