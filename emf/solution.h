// Solution stage of a run: 1 V at the driven element, base currents,
// pattern currents and input impedance.
#pragma once

#include <vector>

#include "emf/assembly.h"
#include "emf/complex.h"
#include "emf/progress.h"

namespace emf {

struct Solution {
  bool solved = true;                // false: the matrix could not be factored
  int reference = 2;                 // element d: 2, or 1 when N = 1
  std::vector<Complex> v;            // excitation, index 0 = element 1
  std::vector<Complex> current;      // base currents I (A for the 1 V drive)
  std::vector<Complex> patternCurrent;  // I times the peak current ratio
  Complex zin;                       // input impedance (ohms)
  double refMagnitude = 0;           // |I_d|
  double refPhase = 0;               // phase of I_d in degrees
};

// Phase of a current in degrees: atan(im/re) in degrees, +180 for re < 0;
// 90 or -90 on the imaginary axis (90 for 0).
double CurrentPhase(Complex i);

// Factor z in place, solve, and form the figures.  A failed factorisation
// is reported to progress and the result has solved = false and no
// currents: the caller reports the array as one without a solution.
Solution SolveArray(ZMatrix& z, const std::vector<Complex>& peakRatio, Progress& progress);

}  // namespace emf
