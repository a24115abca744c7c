// Dense complex linear systems: LU factorisation with scaled partial
// pivoting, kept in place, and the substitution that uses it.
//
// A matrix is two n by n arrays of reals (real parts, imaginary parts), row
// index first: element (r, c), 0-based, at r * n + c.  A vector is two arrays
// of n reals.  Rows are never moved; the pivot list says which physical row
// holds each logical row of the factors.
#pragma once

#include <cstdint>

#include "emf/complex.h"

namespace emf {

constexpr std::int16_t kFactored = 1;
constexpr std::int16_t kSingular = 2;

// Factor A in place.  piv[i] (0-based) becomes the physical row holding
// logical row i: A(piv[i], j) is U(i, j) for j >= i and the multiplier L(i, j)
// for j < i.  status: kFactored, or kSingular for a zero row, a zero best
// pivot candidate or a zero last pivot (returning at the first finding).
void FACTOR(double* aRe, double* aIm, std::int16_t* piv, int n, std::int16_t& status);

// FACTOR with its n row scales in the caller's storage; FACTOR itself takes
// them from the working-array pool for the duration of the call.
void FactorWithScales(double* aRe, double* aIm, std::int16_t* piv, int n, std::int16_t& status, Complex* scale);

// Solve A X = B with the factors left by FACTOR; B is not changed.
void SolveWithFactors(const double* aRe, const double* aIm, const double* bRe, const double* bIm,
                      double* xRe, double* xIm, const std::int16_t* piv, int n);

}  // namespace emf
