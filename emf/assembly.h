// Impedance matrix of the whole array over its ground.
#pragma once

#include <vector>

#include "base/array_spec.h"
#include "emf/complex.h"
#include "emf/progress.h"

namespace emf {

// N by N complex impedances in ohms, row index first, held as two arrays of
// 64-bit reals (real parts, imaginary parts).  Element (i, j), 1-based, is
// at index (i - 1) * n + (j - 1).
struct ZMatrix {
  int n = 0;
  std::vector<double> re, im;
};

// An n by n matrix of zeros.
inline ZMatrix NewZMatrix(int n) {
  return ZMatrix{n, std::vector<double>(std::size_t(n) * n, 0.0), std::vector<double>(std::size_t(n) * n, 0.0)};
}

// Fill Z and the peak-to-feed current ratio of every element (index 0 is
// element 1), reporting the stage headings, pauses and the working-array
// pool to progress.  Z and peakRatio are allocated by the caller (sized n*n
// and n).
void AssembleImpedanceMatrix(const base::ArraySpec& spec, ZMatrix& z, std::vector<Complex>& peakRatio,
                             Progress& progress);

}  // namespace emf
