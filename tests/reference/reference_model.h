// The impedance model evaluated directly from its formulas, one value after
// the other, with no shared invariants, no quadrature cache and no threads.
// The tests hold the program's model against it bit for bit: every double
// the program stores must be the very double this direct evaluation stores.
#pragma once

#include <array>
#include <vector>

#include "base/array_spec.h"
#include "emf/complex.h"

namespace reference {

using emf::Complex;

// The 16 pairs of GAUSS32.DAT in file order.
struct Gauss {
  std::array<double, 16> x{}, w{};
};
Gauss ReadGauss();  // from GAUSS32.DAT in the current folder

Complex Mutual(const Gauss& g, double wavelength, double length1, double length2, double spacing);

struct Dipole {
  Complex inputImpedance, inputAdmittance, feedCurrent, peakCurrent;
  std::array<double, 100> position{}, currentRe{}, currentIm{};
};
Dipole SolveDipole(const Gauss& g, int modeCount, double radius, double length);

// The impedance matrix over ground (row-major, n * n) and the peak ratios.
struct Matrix {
  int n = 0;
  std::vector<double> re, im;
  std::vector<Complex> peakRatio;
};
Matrix Assemble(const Gauss& g, const base::ArraySpec& spec);

// The solution for 1 V at the driven element (element 2, or 1 alone):
// scaled-pivoting LU of a copy of the matrix, then forward and back
// substitution, written out here step by step.
struct Solution {
  bool factored = true;
  std::vector<Complex> current, patternCurrent;
  Complex zin;
};
Solution Solve(const Matrix& m);

// The gain in dBi towards (theta, phi) of the solved array over the spec's
// ground (its refractive index from emf::ComputeGroundIndex), from the
// far-field formulas term by term: the Fresnel coefficients, the element
// factors, the array sum and the two ray pairs.
double Gain(const base::ArraySpec& spec, const Solution& s, double theta, double phi);

}  // namespace reference
