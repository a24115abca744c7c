// Sines and cosines of many arguments at once, for the kernel tables of the
// fill and the far field: the vector variants of the C library's sin and
// cos (glibc's libmvec, within 4 units in the last place of the exact
// value) where the processor has them, the scalar functions elsewhere.
// The variant is chosen once per process, and every argument at index i of
// a call goes through the same code whatever the length of the call, so
// results do not depend on how work is split between threads.
#pragma once

namespace moment {

// s[i] = sin(x[i]), c[i] = cos(x[i]) for i < n (the arrays may not overlap).
void SinCos(const double* x, int n, double* s, double* c);

// s[i] = sin(x[i]) for i < n.
void Sin(const double* x, int n, double* s);

// g[i] = exp(-j k R_i) / R_i with R_i = sqrt(r2[i]), for i < n: the thin-wire
// kernel of a table of squared distances (g holds the real and imaginary
// parts of entry i at 2 i and 2 i + 1, the layout of std::complex).
void GreenTable(double k, const double* r2, int n, double* g);

}  // namespace moment
