// Sines and cosines of many arguments at once, for the kernel tables of the
// fill and the far field: the vector variants of the C library's sin and
// cos (glibc's libmvec, within 4 units in the last place of the exact
// value) where the processor has them, the scalar functions elsewhere.
// The variant is chosen once per process, and every argument at index i of
// a call goes through the same code whatever the length of the call, so
// results do not depend on how work is split between threads.
#pragma once

namespace model::moment {

// s[i] = sin(x[i]), c[i] = cos(x[i]) for i < n (the arrays may not overlap).
void SinCos(const double* x, int n, double* s, double* c);

// s[i] = sin(x[i]) for i < n.
void Sin(const double* x, int n, double* s);

}  // namespace model::moment
