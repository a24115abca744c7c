// Solution stage: 1 V at the base of the driven element (element 1 for a
// single element), the base currents from the factored impedance matrix,
// the pattern currents and the input impedance.
#include "emf/solution.h"

#include <cmath>
#include <cstdint>

#include "base/numeric.h"
#include "base/run_constants.h"
#include "emf/solver.h"
#include "platform/memory_pool.h"

namespace emf {

using base::ext;
using base::store;

double CurrentPhase(Complex i) {
  const double degPerRad = base::Constants().degPerRad;
  return ArgumentRule(i, [degPerRad](ext radians) { return store(ext(degPerRad) * radians); }, 180, 90);
}

Solution SolveArray(ZMatrix& z, const std::vector<Complex>& peakRatio, Progress& progress) {
  const int n = z.n;
  Solution s;
  s.reference = n > 1 ? 2 : 1;
  const int d = s.reference - 1;
  s.v.assign(n, Complex{});
  s.v[d] = {1, 0};

  std::vector<double> vRe(n), vIm(n), iRe(n), iIm(n);
  for (int i = 0; i < n; ++i) {
    vRe[i] = s.v[i].re;
    vIm[i] = s.v[i].im;
  }
  {
    platform::PoolArray<std::int16_t> piv(static_cast<std::size_t>(n));
    std::int16_t status = kFactored;
    FACTOR(z.re.data(), z.im.data(), piv.data(), n, status);
    if (status != kFactored) {
      // A matrix that cannot be factored has no solution: the back
      // substitution would divide by its zero pivot.
      progress.FactorFailed();
      s.solved = false;
      return s;
    }
    SolveWithFactors(z.re.data(), z.im.data(), vRe.data(), vIm.data(), iRe.data(), iIm.data(), piv.data(), n);
  }

  s.current.resize(n);
  s.patternCurrent.resize(n);
  for (int i = 0; i < n; ++i) {
    s.current[i] = {iRe[i], iIm[i]};
    s.patternCurrent[i] = ComplexMultiply(s.current[i], peakRatio[i]);
  }
  s.zin = ComplexDivide(s.v[d], s.current[d]);
  const Complex id = s.current[d];
  s.refMagnitude = ComplexModulus(id);
  s.refPhase = CurrentPhase(id);
  return s;
}

}  // namespace emf
