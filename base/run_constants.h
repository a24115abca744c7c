// The run constants of the analysis: pi and its multiples, the degree and
// radian factors and the impedance of free space, computed afresh at every
// start of a run from atan(1) with the precision rules of the model.
#pragma once

namespace base {

// Run constants, computed afresh at every start from atan(1).
struct RunConstants {
  double quarterPi, halfPi, pi, twoPi, radPerDeg, degPerRad, freeSpaceImpedance;
  float pauseSeconds;
};
const RunConstants& Constants();  // the constants of the current run
void ComputeRunConstants();

}  // namespace base
