// The vector sines and cosines: libmvec's AVX2 variants (four arguments a
// call) behind a run-time check of the processor, the scalar functions as
// the fallback.  The tail of an array shorter than four goes through the
// vector variant as well, padded, so that an argument's value never depends
// on its position in the array.
#include "model/moment_trig.h"

#include <cmath>

#if defined(__x86_64__) && defined(ARR_HAVE_MVEC)
#include <immintrin.h>
// Left undefined elsewhere, the macro counts as 0 in the #if lines below and only the scalar loops
// are built.
#define ARR_MOMENT_MVEC 1
// The names follow the x86 vector function ABI: d for AVX2, N for unmasked, 4 lanes, v for a
// vector argument. C linkage keeps them unmangled so that they link to libmvec.
extern "C" __attribute__((target("avx2"))) __m256d _ZGVdN4v_sin(__m256d);
extern "C" __attribute__((target("avx2"))) __m256d _ZGVdN4v_cos(__m256d);
#endif

namespace model::moment {

namespace {

#if ARR_MOMENT_MVEC
bool HasAvx2() {
  // Asked once and kept, so one process uses the same path for all its calls.
  static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return avx2;
}

__attribute__((target("avx2"))) void SinCosAvx2(const double* x, int n, double* s, double* c) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256d v = _mm256_loadu_pd(x + i);
    _mm256_storeu_pd(s + i, _ZGVdN4v_sin(v));
    _mm256_storeu_pd(c + i, _ZGVdN4v_cos(v));
  }
  // For n = 6 the loop stops at i = 4; two arguments and two zeros fill the register, and only the
  // two real results are copied, so nothing is written past n.
  if (i < n) {
    alignas(32) double in[4] = {0, 0, 0, 0}, so[4], co[4];
    for (int j = i; j < n; ++j) in[j - i] = x[j];
    const __m256d v = _mm256_load_pd(in);
    _mm256_store_pd(so, _ZGVdN4v_sin(v));
    _mm256_store_pd(co, _ZGVdN4v_cos(v));
    for (int j = i; j < n; ++j) s[j] = so[j - i], c[j] = co[j - i];
  }
}

__attribute__((target("avx2"))) void SinAvx2(const double* x, int n, double* s) {
  int i = 0;
  for (; i + 4 <= n; i += 4) _mm256_storeu_pd(s + i, _ZGVdN4v_sin(_mm256_loadu_pd(x + i)));
  if (i < n) {
    alignas(32) double in[4] = {0, 0, 0, 0}, so[4];
    for (int j = i; j < n; ++j) in[j - i] = x[j];
    _mm256_store_pd(so, _ZGVdN4v_sin(_mm256_load_pd(in)));
    for (int j = i; j < n; ++j) s[j] = so[j - i];
  }
}
#endif

}  // namespace

void SinCos(const double* x, int n, double* s, double* c) {
#if ARR_MOMENT_MVEC
  if (HasAvx2()) return SinCosAvx2(x, n, s, c);
#endif
  // x and s must be separate arrays, because x[i] is read again for the cosine after s[i] is
  // written.
  for (int i = 0; i < n; ++i) s[i] = std::sin(x[i]), c[i] = std::cos(x[i]);
}

void Sin(const double* x, int n, double* s) {
#if ARR_MOMENT_MVEC
  // The vector and scalar sines may differ in the last bits, so exact comparisons hold only
  // between runs on the same path.
  if (HasAvx2()) return SinAvx2(x, n, s);
#endif
  for (int i = 0; i < n; ++i) s[i] = std::sin(x[i]);
}

}  // namespace model::moment
