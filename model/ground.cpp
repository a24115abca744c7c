// Image geometry and the reflection factor of the ground.
#include "model/ground.h"

#include <cmath>

#include "driver/numeric.h"

namespace model {

using numeric::ext;
using numeric::store;

double ImageSpacing(double h, double yi, double yj) {
  return store(sqrtl((ext(h) * 4) * h + (ext(yi) - yj) * (ext(yi) - yj)));
}

double ImageSelfSpacing(double h) { return store(ext(h) * 2); }

Complex GroundReflectionFactor(double dielectricConstant, double conductivity, double frequencyMHz) {
  // The loss term 60 sigma lambda with lambda taken as 300 / f.
  const double x = store((ext(conductivity) * 18000) / frequencyMHz);
  const Complex n = ComplexSqrt({dielectricConstant, -x});
  return ComplexDivide({store(1 - ext(n.re)), -n.im}, {store(ext(n.re) + 1), n.im});
}

}  // namespace model
