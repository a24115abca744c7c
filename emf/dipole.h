// The isolated centre-fed thin-wire dipole: a point-matching moment-method
// solution of Hallen's equation with entire-domain sinusoidal modes.  All
// lengths in wavelengths.
#pragma once

#include <array>
#include <cstdint>

#include "emf/complex.h"
#include "emf/progress.h"
#include "platform/memory_pool.h"

namespace emf {

constexpr int kDipoleSamples = 100;

// The current distribution of a solved dipole: 100 samples from the centre
// (index 0) to the tip.  The caller allocates it (three pool arrays).
struct DipoleSamples {
  DipoleSamples() : position(kDipoleSamples), currentRe(kDipoleSamples), currentIm(kDipoleSamples) {}
  platform::PoolArray<double> position;   // z_j = L (j - 1) / 198, wavelengths
  platform::PoolArray<double> currentRe;  // amperes per volt of drive
  platform::PoolArray<double> currentIm;
};

struct DipoleResult {
  Complex inputImpedance;   // ohms, 1 / feed current for the 1 V drive
  Complex inputAdmittance;  // millimhos
  Complex feedCurrent;      // the current at the centre
  Complex peakCurrent;      // the sample of largest magnitude (the last of equals)
};

// Solve a dipole of the given radius and total length (wavelengths) with
// modeCount modes; a non-positive radius or length is replaced by 1e-20 or
// 0.1 (32-bit values).  Each change of the working-array pool is reported
// to progress, and so is a failed factorisation, after which it goes on.
DipoleResult DIPOLE(int modeCount, double radius, double length, DipoleSamples& samples, Progress& progress);

// What DIPOLE computes, apart from what it shows and takes from the pool:
// the result, the status of its factorisation and the current samples.
struct DipoleOutcome {
  DipoleResult result;
  std::int16_t status = 0;
  std::array<double, kDipoleSamples> position{}, currentRe{}, currentIm{};
};

// DIPOLE's numbers alone, on plain memory, reporting nothing: the same
// reading of the table and the same steps, so the very same doubles.
DipoleOutcome ComputeDipole(int modeCount, double radius, double length);

// DIPOLE with its numbers taken from `done` (computed by ComputeDipole for
// the same dipole): the same working arrays taken from and given back to
// the pool and the same reports to progress, in the same order; the samples
// are filled from `done`.
DipoleResult ReplayDipole(int modeCount, const DipoleOutcome& done, DipoleSamples& samples, Progress& progress);

// Current of mode m (1-based) at x on a dipole of length L: sin((L/2 - |x|) pi m / L).
double ModeCurrent(int m, double x, double length);

}  // namespace emf
